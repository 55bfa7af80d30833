// A marker hidden behind scenery (the scene depth on unit 1 is nearer than the marker) is drawn
// at a third of its opacity, so it stays findable without floating over walls.
uniform sampler2D texture;
uniform sampler2D depth_texture;
varying vec4 clip_pos;

void main()
{
    vec4 color = texture2D(texture, gl_TexCoord[0].st) * gl_Color;
    vec3 ndc = clip_pos.xyz / clip_pos.w;
    vec2 screen = ndc.xy * 0.5 + 0.5;
    float marker_depth = ndc.z * 0.5 + 0.5;
    float scene_depth = texture2D(depth_texture, screen).r;
    float hidden = step(scene_depth + 0.0005, marker_depth);
    gl_FragColor = vec4(color.rgb, color.a * mix(1.0, 0.33, hidden));
}
