// A 3 x 3 Gaussian around each pixel, one texel (sample_size) apart.
uniform vec2 sample_size;
varying vec2 texel_step;

void main()
{
    texel_step = sample_size;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
