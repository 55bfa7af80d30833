// Rival markers: the marker quad with its colour; the fragment's window position is kept to look
// the scene's depth up.
varying vec4 clip_pos;

void main()
{
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
    clip_pos = gl_Position;
}
