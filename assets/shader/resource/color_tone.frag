// Final composite of the race picture: the scene with exposure, the nitro blur and gamma and
// contrast.
// The blur image carries its strength in alpha (0 at the sharp centre).
// Tone: ave_luminance scales luminance to the key, max_luminance is the squared white point.
// gamma is the exponent (1 / gamma of the settings), contrast stretches around mid grey. Built
// with UNIT_GAMMA for an exponent of 1, which then costs nothing.
uniform sampler2D texture;
uniform float gamma;
uniform float contrast;
uniform float max_luminance;
uniform float ave_luminance;
uniform sampler2D blur_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 color = texture2D(texture, uv).rgb;
    float lum = dot(color, vec3(0.299, 0.587, 0.114));
    float scaled = lum * ave_luminance;
    float mapped = scaled * (1.0 + scaled / max(max_luminance, 0.0001)) / (1.0 + scaled);
    color *= lum > 0.0001 ? mapped / lum : 0.0;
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
