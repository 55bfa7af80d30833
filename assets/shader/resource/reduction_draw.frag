// Particle colour in the reduced buffer: the picture times the vertex colour, darkened or
// brightened with the exposure by offset_color (0 at the neutral tone rate). The reduced
// buffer's own depth, copied from the scene, hides particles behind scenery, so depth_texture
// is not sampled here.
uniform sampler2D texture;
uniform sampler2D depth_texture;
uniform float offset_color;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st) * gl_Color;
    gl_FragColor = vec4(clamp(texel.rgb + offset_color, 0.0, 1.0), texel.a);
}
