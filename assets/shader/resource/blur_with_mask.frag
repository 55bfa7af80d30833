// The nitro blur ring of blur.frag, limited by a mask picture's alpha on unit 2.
uniform sampler2D base_tex;
uniform sampler2D blur_tex;
uniform sampler2D mask_tex;
uniform float base_alpha;
uniform float blur_alpha;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    vec4 previous = texture2D(blur_tex, gl_TexCoord[1].st);
    float mask = texture2D(mask_tex, gl_TexCoord[2].st).a;
    vec3 color = mix(base.rgb, previous.rgb, blur_alpha);
    float alpha = clamp(gl_Color.a * base_alpha / 0.37 + previous.a * blur_alpha, 0.0, 1.0);
    gl_FragColor = vec4(color, alpha * mask);
}
