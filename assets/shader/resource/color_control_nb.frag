// Final composite of the race picture: the scene with the soft reduced particle image and gamma
// and contrast.
// Where particles are thick (the reduced image's alpha), the scene behind them is seen
// through the smooth low-resolution picture.
// gamma is the exponent (1 / gamma of the settings), contrast stretches around mid grey.
uniform sampler2D texture;
uniform float gamma;
uniform float contrast;
uniform sampler2D reduction_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 color = texture2D(texture, uv).rgb;
    vec4 reduced = texture2D(reduction_tex, uv);
    color = mix(color, reduced.rgb, reduced.a * 0.5);
    color = pow(clamp(color, 0.0, 1.0), vec3(gamma));
    color = (color - 0.5) * (1.0 + contrast) + 0.5;
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
