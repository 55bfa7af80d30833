// Vertex program of the model renderer's permutation programs (GLSL 1.10).
//
// The data generator writes one copy of this text per feature mask, after one #define line per
// feature bit of the mask:
//   LIGHTING 0x1, LIGHTING_OBJECT 0x2 (per-pixel lighting), SHADOW 0x4, SHADOW_SECOND 0x8,
//   DIFFUSE_MAP 0x10, SPECULAR_MAP 0x20, REFLECTION_MAP 0x40, ENVIRONMENT_MAP 0x80,
//   NORMAL_MAP 0x100, COLOR_MAP 0x200, LDR 0x400, ENVIRONMENT_CUBE 0x800, SPECULAR 0x1000.
// Streams: position, normal, colour, texture coordinates on unit 0, tangents on unit 5. The skin
// weights on units 6 and 7 reach the program but no bone matrices do, so vertices are not skinned
// here.

#if defined(LIGHTING) && (defined(LIGHTING_OBJECT) || defined(NORMAL_MAP))
#define PIXEL_LIGHTING
#endif
#if defined(LIGHTING) && !defined(PIXEL_LIGHTING)
#define VERTEX_LIGHTING
#endif
#if defined(PIXEL_LIGHTING) || defined(ENVIRONMENT_MAP) || defined(NORMAL_MAP)
#define NEED_NORMAL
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
#ifdef SHADOW
uniform mat4 shadow_tex_mat;
uniform mat4 shadow_light_mat;
varying vec4 v_shadow;
#endif

#ifdef VERTEX_LIGHTING
// One light's share, as the fixed pipeline computes it: ambient, diffuse by the angle, specular
// by the half vector, all times the attenuation of a positional light.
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
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    v_eye = eye.xyz;
    v_uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
    v_specular = vec3(0.0);
#ifdef NEED_NORMAL
    v_normal = normalize(gl_NormalMatrix * gl_Normal);
#endif
#ifdef NORMAL_MAP
    v_tangent = normalize(gl_NormalMatrix * gl_MultiTexCoord5.xyz);
    v_bitangent = cross(v_normal, v_tangent) * gl_MultiTexCoord5.w;
#endif
#ifdef VERTEX_LIGHTING
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec4 colour = gl_FrontLightModelProduct.sceneColor;
    addLight(gl_LightSource[0], gl_FrontLightProduct[0], n, v_eye, colour, v_specular);
    addLight(gl_LightSource[1], gl_FrontLightProduct[1], n, v_eye, colour, v_specular);
    v_color = vec4(colour.rgb, gl_FrontMaterial.diffuse.a);
#else
    v_color = gl_Color;
#endif
#ifdef SHADOW
    v_shadow = shadow_tex_mat * shadow_light_mat * eye;
#endif
}
