// Fragment program of the model renderer's permutation programs (GLSL 1.10); the feature
// defines in front of this text are those listed in draw.vert.
//
// Texture units: 0 diffuse, 1 specular, 2 reflection, 3 environment, 4 normal or colour map,
// 5 shadow. The colour is built as the fixed-function state of the same material builds it:
// lighting (or the vertex colour), times the diffuse and colour maps, the environment added (or,
// with a reflection map, blended in by it), the specular highlight added; then the object's
// offset colour, the fog, the LDR scale and the draw alpha.

#if defined(LIGHTING) && (defined(LIGHTING_OBJECT) || defined(NORMAL_MAP))
#define PIXEL_LIGHTING
#endif
#if defined(PIXEL_LIGHTING) || defined(ENVIRONMENT_MAP) || defined(NORMAL_MAP)
#define NEED_NORMAL
#endif
// The constant colour scale of the fixed pipeline's LDR stage, at its default.
#define LDR_SCALE 0.5

uniform float fog_near;
uniform float fog_far;
uniform vec3 fog_color;
uniform vec3 offset_color;
uniform float modulate_alpha;
#ifdef DIFFUSE_MAP
uniform sampler2D dif_tex;
#endif
#ifdef SPECULAR_MAP
uniform sampler2D spc_tex;
#endif
#ifdef REFLECTION_MAP
uniform sampler2D ref_tex;
#endif
#ifdef ENVIRONMENT_MAP
#ifdef ENVIRONMENT_CUBE
uniform samplerCube env_tex;
#else
uniform sampler2D env_tex;
#endif
#endif
#ifdef NORMAL_MAP
uniform sampler2D nml_tex;
#endif
#ifdef COLOR_MAP
uniform sampler2D col_tex;
uniform vec2 col_coord;
#endif
#ifdef SHADOW
uniform int shadow;
uniform sampler2D shadow_tex;
varying vec4 v_shadow;
#endif

varying vec4 v_color;
varying vec3 v_specular;
varying vec2 v_uv;
varying vec3 v_eye;
#ifdef NEED_NORMAL
varying vec3 v_normal;
#endif
#ifdef NORMAL_MAP
varying vec3 v_tangent;
varying vec3 v_bitangent;
#endif

#ifdef PIXEL_LIGHTING
void addLight(gl_LightSourceParameters light, gl_LightProducts product, vec3 n, vec3 eye,
              inout vec4 colour, inout vec3 specular) {
    vec3 toLight = light.position.xyz;
    float attenuation = 1.0;
    if (light.position.w != 0.0) {
        vec3 d = light.position.xyz - eye;
        float distance = length(d);
        toLight = d / max(distance, 0.000001);
        attenuation = 1.0 / max(light.constantAttenuation + light.linearAttenuation * distance +
                                light.quadraticAttenuation * distance * distance, 0.000001);
    } else {
        toLight = normalize(toLight);
    }
    float lambert = max(dot(n, toLight), 0.0);
    colour += attenuation * (product.ambient + product.diffuse * lambert);
#ifdef SPECULAR
    if (lambert > 0.0) {
        vec3 h = normalize(toLight - normalize(eye));
        specular += attenuation * product.specular.rgb * pow(max(dot(n, h), 0.0), gl_FrontMaterial.shininess);
    }
#endif
}
#endif

void main() {
    vec4 colour = v_color;
    vec3 specular = v_specular;
#ifdef NEED_NORMAL
    vec3 n = normalize(v_normal);
#endif
#ifdef NORMAL_MAP
    vec3 bump = texture2D(nml_tex, v_uv).xyz * 2.0 - 1.0;
    n = normalize(bump.x * v_tangent + bump.y * v_bitangent + bump.z * n);
#endif
#ifdef PIXEL_LIGHTING
    colour = gl_FrontLightModelProduct.sceneColor;
    addLight(gl_LightSource[0], gl_FrontLightProduct[0], n, v_eye, colour, specular);
    addLight(gl_LightSource[1], gl_FrontLightProduct[1], n, v_eye, colour, specular);
    colour.a = gl_FrontMaterial.diffuse.a;
#endif
#ifdef DIFFUSE_MAP
    colour *= texture2D(dif_tex, v_uv);
#endif
#ifdef COLOR_MAP
    colour *= texture2D(col_tex, v_uv + col_coord);
#endif
#ifdef ENVIRONMENT_MAP
    vec3 r = reflect(normalize(v_eye), n);
#ifdef ENVIRONMENT_CUBE
    vec3 environment = textureCube(env_tex, r).rgb;
#else
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    vec3 environment = texture2D(env_tex, r.xy / max(m, 0.000001) + 0.5).rgb;
#endif
#ifdef REFLECTION_MAP
    colour.rgb = mix(colour.rgb, environment, texture2D(ref_tex, v_uv).rgb);
#else
    colour.rgb += environment;
#endif
#endif
#ifdef SPECULAR_MAP
    specular *= texture2D(spc_tex, v_uv).rgb;
#endif
    colour.rgb += specular;
#ifdef SHADOW
    if (shadow != 0 && v_shadow.w > 0.0) {
        vec3 s = v_shadow.xyz / v_shadow.w;
#ifdef SHADOW_SECOND
        float darkness = 0.75;
#else
        float darkness = 0.5;
#endif
        if (s.z > texture2D(shadow_tex, s.xy).r + 0.001) {
            colour.rgb *= darkness;
        }
    }
#endif
    colour.rgb += offset_color;
    float fog = clamp((fog_far - length(v_eye)) / max(fog_far - fog_near, 0.0001), 0.0, 1.0);
    colour.rgb = mix(fog_color, colour.rgb, fog);
#ifdef LDR
    colour.rgb *= LDR_SCALE;
#endif
    colour.a *= modulate_alpha;
    gl_FragColor = colour;
}
