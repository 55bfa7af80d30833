// Bright pass limited to the sky: pixels whose depth lies at the far plane.
uniform sampler2D texture;
uniform sampler2D depth_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 texel = texture2D(texture, uv);
    float sky = step(0.9999, texture2D(depth_tex, uv).r);
    gl_FragColor = vec4(max(texel.rgb - 0.5, 0.0) * 2.0 * sky, 1.0);
}
