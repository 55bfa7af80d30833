// Stand-alone exposure pass: max_luminance is the tone rate (exposure), ave_luminance the
// average luminance of the picture; the scaled luminance is compressed so that bright areas do
// not clip.
uniform sampler2D texture;
uniform float max_luminance;
uniform float ave_luminance;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    float key = 0.18 / max(ave_luminance, 0.001);
    vec3 scaled = texel.rgb * key * max_luminance;
    gl_FragColor = vec4(scaled / (1.0 + scaled) * (1.0 + key * max_luminance), texel.a);
}
