// The scene's colour and depth copied into the reduced buffer. Alpha 0 marks "no particle", so
// only what the particles draw afterwards shows when the reduced image is laid over the scene.
uniform sampler2D texture;
uniform sampler2D depth_texture;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragDepth = texture2D(depth_texture, uv).r;
    gl_FragColor = vec4(texture2D(texture, uv).rgb, 0.0);
}
