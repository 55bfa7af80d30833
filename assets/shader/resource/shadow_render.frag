// Shadow casters: black with the vertex colour's alpha as the darkness.
void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, gl_Color.a);
}
