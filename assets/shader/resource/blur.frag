// Nitro blur ring: the scene (unit 0) mixed with the previous blur image read slightly zoomed in
// (unit 1). base_alpha is the blur amount, blur_alpha the weight of the previous image; the
// ring's vertex alpha (0 at the inner edge, 0.37 at the outer) makes the streaks fade towards the
// sharp centre. The previous image only counts as far as it holds streaks (its alpha): a cleared
// image leaves the scene as it is instead of darkening it.
uniform sampler2D base_tex;
uniform sampler2D blur_tex;
uniform float base_alpha;
uniform float blur_alpha;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    vec4 previous = texture2D(blur_tex, gl_TexCoord[1].st);
    vec3 color = mix(base.rgb, previous.rgb, blur_alpha * previous.a);
    float alpha = clamp(gl_Color.a / 0.37 * base_alpha + previous.a * blur_alpha, 0.0, 1.0);
    gl_FragColor = vec4(color, alpha);
}
