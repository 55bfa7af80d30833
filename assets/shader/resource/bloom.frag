// Sum of four glow levels, scaled by rate.
uniform sampler2D texture;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform sampler2D texture4;
uniform float rate;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = texture2D(texture, uv) + texture2D(texture2, uv) + texture2D(texture3, uv) +
               texture2D(texture4, uv);
    gl_FragColor = vec4(sum.rgb * rate, 1.0);
}
