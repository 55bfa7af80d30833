// Final composite of the race picture: the scene with gamma and contrast.
// The reduced particle picture is bound as reduction_tex, but the particles are already in the
// scene: the reduced buffer's blurred image was laid over it before this pass, and mixing it in
// again would draw every particle twice. The sampler stays declared so the slots line up.
// gamma is the exponent (1 / gamma of the settings), contrast stretches around mid grey. Built
// with UNIT_GAMMA for an exponent of 1, which then costs nothing.
uniform sampler2D texture;
uniform float gamma;
uniform float contrast;
uniform sampler2D reduction_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 color = texture2D(texture, uv).rgb;
#ifdef UNIT_GAMMA
    color = clamp(color, 0.0, 1.0);
#else
    color = pow(clamp(color, 0.0, 1.0), vec3(gamma));
#endif
    color = (color - 0.5) * (1.0 + contrast) + 0.5;
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
