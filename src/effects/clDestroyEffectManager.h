#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"

#include <memory>
#include <vector>

class clCSVObject;
class clDestoryCup;
class clDestoryLeaf;
class clDestoryPaper;
class clDestoryPet;
class clDestoryTrash;
class clEffectFfw;

// What broken roadside objects throw out: two hydrant sprays and three bursts of each kind of
// debris, built once with the race. A request picks free bursts and tints them with the colour
// that matches the course's lighting of the object; when none is free it starts nothing. The
// colours come from destroy_pat.csv. Main thread only.
class clDestroyEffectManager {
public:
    static constexpr int SPRAY_COUNT = 2;
    static constexpr int BURST_COUNT = 3;  // of each kind
    static constexpr int COURSE_COUNT = 3;  // Chicago, London, San Francisco: one shadow and one lit colour
    static constexpr int NEW_YORK_ROWS = 20;
    static constexpr int DEBRIS_TYPE_COUNT = 3;
    enum enDebrisType { DEBRIS_LEAVES = 0, DEBRIS_PAPER = 1, DEBRIS_RUBBISH = 2 };
    static char const* const COLOR_FILE;

    // The course argument is not used: the course is read at each request.
    explicit clDestroyEffectManager(int course = 0);
    ~clDestroyEffectManager();
    clDestroyEffectManager(clDestroyEffectManager const&) = delete;
    clDestroyEffectManager& operator=(clDestroyEffectManager const&) = delete;

    // Starts debris of a type at a broken object: leaves (0) and paper (1) take the first free
    // burst of their kind; rubbish (2) takes free rubbish, bottle and cup bursts, slot by slot,
    // until three have started. lightIndex: the object's row of the course's lighting table, -1
    // lit by the map light, -2 in shadow.
    void SetEffect(int type, clVector3f position, clVector3f velocity, clMatrix44f const& matrix, int lightIndex);
    // A bin's model matrix for its rubbish, bottle and cup bursts: handed to free ones, slot by
    // slot, until three have it. The request that follows starts the same ones.
    void SetRubbishMatrix(clMatrix44f const& matrix);
    // Both sprays, then every burst, free or not. The arguments are not used.
    void Update(int linePoint, clVector3f const& viewDirection);
    // Both sprays, then the bursts that are emitting or still have particles alive.
    void Draw();
    // Draws nothing: debris is drawn at full size.
    void DrawReductionBuffer() {}

    void SetSprayDrawEnable(bool on);
    bool IsSprayDrawEnable() const;

    // The colour a request gets on a course for an object's light index.
    clVector4f ColorFor(int course, int lightIndex) const;
    // Requests received of each type 0..2, started or not; 0 for any other type.
    int GetRequestCount(int type) const;

    // A number outside the range gives the nearest spray or burst.
    clEffectFfw& GetSpray(int i);
    clDestoryLeaf& GetLeaf(int j);
    clDestoryPaper& GetPaper(int j);
    clDestoryTrash& GetTrash(int j);
    clDestoryPet& GetPet(int j);
    clDestoryCup& GetCup(int j);

    clVector4f const& GetShadowColor(int courseIndex) const { return m_shadowColor[Index(courseIndex)]; }
    clVector4f const& GetLitColor(int courseIndex) const { return m_litColor[Index(courseIndex)]; }
    clVector4f const& GetNewYorkMapColor() const { return m_newYorkMapColor; }
    std::vector<clVector4f> const& GetNewYorkLightColors() const { return m_newYorkLightColors; }

    // Sets every colour from a sheet laid out as the colour file, as the constructor does: rows 1
    // to 27, cells 1 to 3 red, green, blue. A row or cell the sheet lacks gives white; rows 8 to
    // 27 each add one New York colour whether they hold one or not. Null: all white, no New York
    // colour.
    void ReadColors(clCSVObject const* sheet);

private:
    static int Clamp(int i, int count) { return i < 0 ? 0 : i >= count ? count - 1 : i; }
    static int Index(int courseIndex) { return Clamp(courseIndex, COURSE_COUNT); }
    static int Slot(int j) { return Clamp(j, BURST_COUNT); }
    static bool BurstDrawn(bool active, int live) { return active || live > 0; }

    std::unique_ptr<clEffectFfw> m_spray[SPRAY_COUNT];
    std::unique_ptr<clDestoryLeaf> m_leaf[BURST_COUNT];
    std::unique_ptr<clDestoryPaper> m_paper[BURST_COUNT];
    std::unique_ptr<clDestoryTrash> m_trash[BURST_COUNT];
    std::unique_ptr<clDestoryPet> m_pet[BURST_COUNT];
    std::unique_ptr<clDestoryCup> m_cup[BURST_COUNT];
    clVector4f m_shadowColor[COURSE_COUNT];
    clVector4f m_litColor[COURSE_COUNT];
    std::vector<clVector4f> m_newYorkLightColors;
    clVector4f m_newYorkMapColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_requests[DEBRIS_TYPE_COUNT] = {};
};
