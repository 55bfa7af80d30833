// The sky model: the direction from the camera to each vertex goes to the fragment stage.
uniform vec3 camera_pos;
varying vec3 view_dir;

void main()
{
    view_dir = gl_Vertex.xyz - camera_pos;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
