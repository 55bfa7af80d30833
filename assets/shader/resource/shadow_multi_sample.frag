// The separable Gaussian on a shadow picture: the darkness (red channel) is blurred and kept as
// a grey level.
uniform sampler2D frame_tex;
uniform float weight[8];
varying vec2 tap_step;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float sum = texture2D(frame_tex, uv).r * weight[0];
    for (int k = 1; k < 8; ++k) {
        vec2 offset = tap_step * float(k);
        sum += (texture2D(frame_tex, uv + offset).r + texture2D(frame_tex, uv - offset).r) * weight[k];
    }
    gl_FragColor = vec4(sum, sum, sum, 1.0);
}
