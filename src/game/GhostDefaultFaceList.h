#pragma once

// The photo lists of the default ghosts, one per value 0-3 of the operator's default-face
// setting: paths of raw photo buffers under data/ghost/default/camera/.
struct stGhostFaceList {
    char const* const* m_path;
    int m_size;
};

constexpr int GHOST_DEFAULT_FACE_LISTS = 4;
extern stGhostFaceList const ghost_defalut_face_list[GHOST_DEFAULT_FACE_LISTS];
