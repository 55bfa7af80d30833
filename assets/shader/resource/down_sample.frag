// The average of the four taps.
uniform sampler2D texture;

void main()
{
    vec4 sum = texture2D(texture, gl_TexCoord[0].st) + texture2D(texture, gl_TexCoord[1].st) +
               texture2D(texture, gl_TexCoord[2].st) + texture2D(texture, gl_TexCoord[3].st);
    gl_FragColor = sum * 0.25;
}
