// Sprites of the 2-D layer: the picture times the modulate colour, plus the offset colour.
uniform sampler2D texture;
uniform vec4 modulate;
uniform vec4 offset;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    gl_FragColor = clamp(texel * modulate + offset, 0.0, 1.0);
}
