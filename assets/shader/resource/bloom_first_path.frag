// Bright pass: only what lies above half brightness glows.
uniform sampler2D texture;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    gl_FragColor = vec4(max(texel.rgb - 0.5, 0.0) * 2.0, 1.0);
}
