// The sky brightened towards the sun: min_rate away from it, max_rate towards it, with
// attenuation as the sharpness of the falloff, tinted by modulate_color.
uniform sampler2D texture;
uniform vec3 light_dir;
uniform float min_rate;
uniform float max_rate;
uniform float attenuation;
uniform vec3 modulate_color;
varying vec3 view_dir;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    float len = length(view_dir);
    vec3 dir = len > 0.0 ? view_dir / len : vec3(0.0, 0.0, 1.0);
    float sun = max(dot(dir, light_dir), 0.0);
    float rate = mix(min_rate, max_rate, pow(sun, max(attenuation, 0.001)));
    gl_FragColor = vec4(texel.rgb * modulate_color * rate, 1.0);
}
