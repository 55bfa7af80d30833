// Copies a depth texture into the depth buffer of the target; colour writes are off.
uniform sampler2D texture;

void main()
{
    gl_FragDepth = texture2D(texture, gl_TexCoord[0].st).r;
    gl_FragColor = vec4(0.0);
}
