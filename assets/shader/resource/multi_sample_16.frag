// 15 taps at -7..+7 steps, tap k weighted by weight[|k|] (the weights sum to 1 over the taps);
// the vertex colour's alpha becomes the result's alpha so that the pass can be blended.
uniform sampler2D frame_tex;
uniform float weight[8];
varying vec2 tap_step;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = texture2D(frame_tex, uv).rgb * weight[0];
    for (int k = 1; k < 8; ++k) {
        vec2 offset = tap_step * float(k);
        sum += (texture2D(frame_tex, uv + offset).rgb + texture2D(frame_tex, uv - offset).rgb) * weight[k];
    }
    gl_FragColor = vec4(sum, gl_Color.a);
}
