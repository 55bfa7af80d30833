// Final composite of the race picture: the scene with the nitro blur and gamma and contrast.
// The blur image carries its strength in alpha (0 at the sharp centre).
// gamma is the exponent (1 / gamma of the settings), contrast stretches around mid grey. Built
// with UNIT_GAMMA for an exponent of 1, which then costs nothing.
uniform sampler2D texture;
uniform float gamma;
uniform float contrast;
uniform sampler2D blur_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 color = texture2D(texture, uv).rgb;
    vec4 blur = texture2D(blur_tex, uv);
    color = mix(color, blur.rgb, blur.a);
#ifdef UNIT_GAMMA
    color = clamp(color, 0.0, 1.0);
#else
    color = pow(clamp(color, 0.0, 1.0), vec3(gamma));
#endif
    color = (color - 0.5) * (1.0 + contrast) + 0.5;
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
