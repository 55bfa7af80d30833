// Weights 1-2-1 in each direction (sum 16); alpha is blurred too, so particle edges soften.
uniform sampler2D frame_tex;
varying vec2 texel_step;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float w = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
            sum += texture2D(frame_tex, uv + vec2(float(x), float(y)) * texel_step) * w;
        }
    }
    gl_FragColor = sum / 16.0;
}
