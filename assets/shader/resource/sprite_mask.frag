// Sprites with a mask picture on unit 1: the mask's alpha cuts the sprite's alpha.
uniform sampler2D texture;
uniform sampler2D mask_tex;
uniform vec4 modulate;
uniform vec4 offset;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    vec4 mask = texture2D(mask_tex, gl_TexCoord[1].st);
    vec4 color = clamp(texel * modulate + offset, 0.0, 1.0);
    gl_FragColor = vec4(color.rgb, color.a * mask.a);
}
