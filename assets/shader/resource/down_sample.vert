// Four taps around each target pixel, half a source texel apart.
uniform float tex_size_w;
uniform float tex_size_h;

void main()
{
    vec2 half_texel = vec2(0.5 / max(tex_size_w, 1.0), 0.5 / max(tex_size_h, 1.0));
    vec2 uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;
    gl_TexCoord[0] = vec4(uv + vec2(-half_texel.x, -half_texel.y), 0.0, 1.0);
    gl_TexCoord[1] = vec4(uv + vec2(half_texel.x, -half_texel.y), 0.0, 1.0);
    gl_TexCoord[2] = vec4(uv + vec2(-half_texel.x, half_texel.y), 0.0, 1.0);
    gl_TexCoord[3] = vec4(uv + vec2(half_texel.x, half_texel.y), 0.0, 1.0);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
