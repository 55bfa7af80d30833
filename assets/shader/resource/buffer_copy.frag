// Copies a picture with its depth.
uniform sampler2D texture;
uniform sampler2D depth_texture;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragDepth = texture2D(depth_texture, uv).r;
    gl_FragColor = texture2D(texture, uv);
}
