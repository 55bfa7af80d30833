// Horizontal pass of the separable Gaussian: one tap step is sample_size along u.
uniform float sample_size;
varying vec2 tap_step;

void main()
{
    tap_step = vec2(sample_size, 0.0);
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
