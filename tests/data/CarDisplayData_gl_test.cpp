// An audit of the cars, wheels and traffic cars of the generated sample tree as the car display
// and the traffic will read them: the sheets are read by the display's lookups for every car with
// every aero, wing, fin, vinyl, colour and stage and for every wheel; every model and texture they
// name loads through the game's loaders; the bodies carry the nodes the sheets name; the tyres sit
// where the race engine's car types put the wheels.
#include "CarSheetLookup.h"

#include "Zevi/vxSTireDimension.h"
#include "common/clCSVObject.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMesh.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitives.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clLightControl.h"
#include "system/clAppSystem.h"

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nsCarSheetLookup::clSection;

// The car sheets by car id 1-8.
char const* const CAR_FILES[8] = {"data/csv/car/zr1.csv", "data/csv/car/srt10.csv", "data/csv/car/mgt.csv",
                                  "data/csv/car/fgt.csv", "data/csv/car/z34.csv",   "data/csv/car/bnr34.csv",
                                  "data/csv/car/fd3s.csv", "data/csv/car/cz4a.csv"};

// The race engine's car type of each car id 1-8: front-left and rear-left wheel, spork.
struct stCarType {
    // The left wheel's x, y and z. The right wheels have no entry, because the tyre test checks
    // them as the left ones with x negated.
    float front[3];
    float rear[3];
    // Must equal the "Wheel Spork" cell in the "other" section of the same car's sheet.
    int spork;
};
// Indexed by car id minus one, in the same order as CAR_FILES, so the two tables must be changed
// together. Cars 5 and 6 have wheel positions of their own and car 6 alone has spork 6; the other
// six share one set.
stCarType const CAR_TYPES[8] = {
    {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},     {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},
    {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},     {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},
    {{7.32f, 3.14f, 12.2f}, {7.7f, 3.14f, -12.98f}, 5},      {{7.256f, 3.14f, 13.395f}, {7.256f, 3.14f, -13.202f}, 6},
    {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},     {{6.9f, 3.14f, 12.85f}, {6.9f, 3.14f, -10.652f}, 5},
};

// Column headers of the sheets' "vinyl-color" section. They are compared as text with the
// generated sheets, so the odd spellings have to stay as they are.
char const* const VINYL_NAMES[17] = {"Default Vinyl", "Line Single",   "Line Double",   "Line TireTrack", "Fire Solid",
                                     "Fire Gradation", "Fire Paint",   "Trival 1",      "Trival 2",       "orvex blipso",
                                     "orvex vortix",  "Competition 1", "Competition 2", "Japanism 1",     "Japanism 2",
                                     "Graffiti 1",    "Graffiti 2"};

// Row keys of the "shadow" section. The order is fixed by the arithmetic in ShadowIndex: fin
// changes fastest, then wing, then aero, so an entry can't be moved without changing that
// function.
char const* const SHADOW_NAMES[12] = {"Normal",           "Normal + FIN",           "GT Wing St",
                                      "GT Wing St + FIN", "GT Wing 3D",             "GT Wing 3D + FIN",
                                      "Aero + Normal",    "Aero + Normal + FIN",    "Aero + GT Wing St",
                                      "Aero + GT Wing St + FIN", "Aero + GT Wing 3D", "Aero + GT Wing 3D + FIN"};

// Row keys of the "parts" section. The "Null Name" column of each row gives the node that carries
// the part in the body model, so the node names themselves come from the sheet and not from here.
char const* const PARTS_NAMES[13] = {"FIN",           "Normal Wing",         "GT-Wing Straight", "GT-Wing 3D",
                                     "Normal Bonnet", "AeroBonnet",          "Carbon Bonnet",    "e-Bonnet(BodyColor)",
                                     "e-Bonnet(Carbon)", "Rear Lamp Half",   "Rear Lamp Off",    "Light On",
                                     "Light Off"};

// Nodes that a body must have under these fixed names, since no sheet row names them. They may be
// empty places: the body test asks for no mesh on a node whose name contains "vapor".
char const* const VAPOR_NODES[6] = {"w1_vapor_l", "w1_vapor_r", "w2_vapor_l", "w2_vapor_r", "w3_vapor_l", "w3_vapor_r"};

// Row keys of the "specular" section, which names one texture for each stage.
char const* const STAGES[4] = {"Chicago", "London", "Sanfrancisco", "NewYork"};

// wheel.csv's column headers by wheel id 2-13.
char const* const WHEEL_LIST[12] = {"RE30 - Bronze",         "RE30 - Chrome Silver",       "TE37 - Bronze",
                                    "TE37 - White",          "GT-C - Mercury Silver",      "GT-C - Spark Silver",
                                    "SS-EX - Diamond Cut",   "SS-EX - Shining Silver",     "BL-10-SX Triple Chrome Plated",
                                    "BL-10-SX - Spark Silver", "X401 - Triple Chrome Plated", "X401 - Deep Black"};

// Column headers of the "model" section. The triangle test compares only the first three, as
// "Menu" is not a step in the order of detail.
char const* const MODEL_HEADERS[4] = {"LOD high", "LOD middle", "LOD low", "Menu"};
// Front pair first, then rear, left before right in each pair. The tyre test relies on this: i / 2
// picks the axle, and entries 0 and 2 are the left wheels.
char const* const TIRE_NODES[4] = {"TIRE_FL", "TIRE_FR", "TIRE_RL", "TIRE_RR"};
// Runs parallel to TIRE_NODES, so that the same index means the same wheel in both.
char const* const ROTATE_NODES[4] = {"TIRE_ROT_FL", "TIRE_ROT_FR", "TIRE_ROT_RL", "TIRE_ROT_RR"};

// The file stem also gives the texture that the model has to name: ot_l.bin must draw with
// ot_l.dds.
char const* const TRAFFIC_MODELS[6] = {"data/model/car/othercar/ot_l.bin",  "data/model/car/othercar/ot_m1.bin",
                                       "data/model/car/othercar/ot_m2.bin", "data/model/car/othercar/ot_m3.bin",
                                       "data/model/car/othercar/ot_lm.bin", "data/model/car/othercar/ot_ll.bin"};

// The index into SHADOW_NAMES for aero 1-2, wing 1-3, fin 1-2.
int ShadowIndex(int aero, int wing, int fin) {
    // Aero adds 0 or 6, wing 0, 2 or 4, and fin 0 or 1. Aero 2, wing 3 and fin 2 give 6 + 4 + 1 =
    // 11, "Aero + GT Wing 3D + FIN"; aero 1, wing 2 and fin 1 give 2, "GT Wing St".
    return (aero == 1 ? 0 : 6) + (wing == 1 ? 0 : wing == 3 ? 4 : 2) + (fin == 1 ? 0 : 1);
}

// The format must take one string and then one int, in that order. "%sBody Color%d" with "Aero + "
// and 3 gives "Aero + Body Color3". Text beyond 63 characters is cut off, which would turn into a
// key that matches no row.
std::string Key(char const* format, char const* word, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, word, number);
    return text;
}

// True when the node or anything below it carries a mesh. A null node counts as having none, so
// the result of a failed name lookup can be passed straight in.
bool HasMeshes(clDrawNode const* node) {
    if (node == nullptr) {
        return false;
    }
    if (node->getMeshCount() > 0) {
        return true;
    }
    // The mesh may hang on a child, with the named node serving only as a pivot, so the whole
    // subtree is searched until the first hit.
    for (int i = 0; i < node->getChildCount(); ++i) {
        if (HasMeshes(node->getChild(i))) {
            return true;
        }
    }
    return false;
}

// Counts the node's own meshes and those of its subtree. Unlike HasMeshes it does not accept a
// null node.
int Triangles(clDrawNode const* node) {
    int count = 0;
    for (int i = 0; i < node->getMeshCount(); ++i) {
        count += node->getMesh(i)->getSource().triangleCount();
    }
    for (int i = 0; i < node->getChildCount(); ++i) {
        count += Triangles(node->getChild(i));
    }
    return count;
}

// Starts from the top nodes only; the node overload walks down from there, so each subtree is
// counted once.
int Triangles(clDrawObject const& object) {
    int count = 0;
    for (int i = 0; i < object.getNodeCount(); ++i) {
        count += Triangles(object.getTopNode(i));
    }
    return count;
}

// What a part node shows: the material, size and place of each mesh of its subtree.
std::string Look(clDrawObject const& object, clDrawNode const* node) {
    // The result is a text that can be put into a set, where two equal texts mean two parts that
    // can't be told apart. A subtree without meshes gives an empty text, so two empty parts count
    // as alike too.
    std::string look;
    for (int i = 0; i < node->getMeshCount(); ++i) {
        clDrawMesh const* const mesh = node->getMesh(i);
        // The material is written as its index in the object, which is the same on every run,
        // unlike its address. It stays -1 when the mesh's material is not one of the object's own.
        int material = -1;
        for (int m = 0; m < object.getMaterialCount(); ++m) {
            material = object.getMaterial(m) == mesh->getMaterial() ? m : material;
        }
        char text[96];
        clVector3f const& centre = mesh->getBoundCentre();
        // One entry reads like "2:12@(0.0,3.1,-9.8)r1.5 ": material 2, 12 triangles, centre and
        // radius. Rounding to one decimal keeps tiny differences in position from passing for a
        // different look.
        std::snprintf(text, sizeof text, "%d:%d@(%.1f,%.1f,%.1f)r%.1f ", material, mesh->getSource().triangleCount(),
                      static_cast<double>(centre.x), static_cast<double>(centre.y), static_cast<double>(centre.z),
                      static_cast<double>(mesh->getBoundRadius()));
        look += text;
    }
    for (int i = 0; i < node->getChildCount(); ++i) {
        look += Look(object, node->getChild(i));
    }
    return look;
}

std::string DiffuseKey(clDrawMaterial const* material) {
    // The material holds only a slot number; the texture's name is kept in the global texture
    // table. A slot outside the table, such as a negative one, means no diffuse texture and gives
    // an empty name.
    int const slot = material->textureSlot[clDrawMaterial::SLOT_DIFFUSE];
    return slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT ? mm_control_texture[slot].name : "";
}

// Compares bare texture names, without a folder, with what the texture table holds for each
// material. One matching material is enough.
bool NamesDiffuse(clDrawObject const& object, std::string const& name) {
    for (int i = 0; i < object.getMaterialCount(); ++i) {
        if (DiffuseKey(object.getMaterial(i)) == name) {
            return true;
        }
    }
    return false;
}

// Sets up the window, the working directory and the singletons that the loaders work with. gtest
// builds a fresh fixture for each test, so m_checked starts empty each time, while the parsed
// sheets in Sheet() are kept from one test to the next.
class CarDisplayData : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        m_root = SampleTreeRoot();
        ASSERT_FALSE(m_root.empty());
        // From here on relative paths such as "data/csv/car/zr1.csv" are looked up in the sample
        // tree. It has to come before the first Sheet() or Load().
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_root);
        clAppSystem::create();
        // The pointer is dropped on purpose: the object is reached through its singleton, and
        // TearDown destroys it there. The same goes for the light control and the draw manager
        // below.
        new clConfig();
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp. The working directory is given back only after
        // the singletons are gone.
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clAppSystem::destroy();
        m_cwd.reset();
        GLTest::TearDown();
    }

    static clCSVObject const& Sheet(std::string const& path) {
        // Each sheet is parsed on first use and then kept for the rest of the process. The map
        // owns the sheets through pointers, so a returned reference stays valid when more sheets
        // are added.
        static std::map<std::string, std::unique_ptr<clCSVObject>> sheets;
        // The key is the relative path as written, so the file is found only while the working
        // directory is the sample tree.
        auto& sheet = sheets[path];
        if (!sheet) {
            sheet = std::make_unique<clCSVObject>(path);
        }
        return *sheet;
    }

    // Hands back an object even when loading fails. A caller that wants to know has to ask
    // isLoaded().
    static std::unique_ptr<clDrawObject> Load(std::string const& path) {
        return std::make_unique<clDrawObject>(path.c_str(), false, true, false, COURSE_ID_NONE);
    }

    // An empty string when the model loads, else what is wrong, once per path.
    std::string modelProblem(std::string const& what, std::string const& path) {
        // insert() reports false for a path seen before. The same tyre or wheel model is named in
        // many places, and this both saves the repeated load and keeps one bad file from filling
        // the report.
        if (!m_checked.insert(path).second) {
            return std::string();
        }
        // Tested before loading so that the report tells a missing file from one that is there but
        // can't be read.
        if (!boost::filesystem::is_regular_file(path)) {
            return what + ": " + path + " is missing\n";
        }
        return Load(path)->isLoaded() ? std::string() : what + ": " + path + " does not load\n";
    }

    std::string textureProblem(std::string const& what, std::string const& path) {
        // An empty path stands for a sheet cell that names nothing. It is reported before the path
        // is remembered, so each such cell gets its own line.
        if (path.empty()) {
            return what + ": no texture named\n";
        }
        if (!m_checked.insert(path).second) {
            return std::string();
        }
        // Goes through the texture table as the models do. A negative slot means the load failed;
        // a good one is released at once, so that the hundreds of textures checked here don't hold
        // on to their slots.
        int const slot = mmAcquireTexture(path.c_str(), mmTextureName(path.c_str()), GL_REPEAT);
        if (slot < 0) {
            return what + ": " + path + " does not load\n";
        }
        mmReleaseTexture(slot);
        return std::string();
    }

    std::string m_root;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    // Paths already checked in this test, models and textures together.
    std::set<std::string> m_checked;
};

TEST_F(CarDisplayData, EveryCarSheetNamesModelsAndTexturesThatLoad) {
    // Problems are gathered as text and compared with an empty string at the end, so that one run
    // lists every bad cell instead of stopping at the first.
    std::string problems;
    for (int car = 1; car <= 8; ++car) {
        clCSVObject const& sheet = Sheet(CAR_FILES[car - 1]);
        ASSERT_TRUE(sheet.isOpen()) << CAR_FILES[car - 1];
        std::string const directory = "data/model/" + clSection(sheet, "env").name("Directory", "Path") + "/";
        std::string const what = std::string(CAR_FILES[car - 1]) + " ";
        clSection const model(sheet, "model"), base(sheet, "base-texture"), colours(sheet, "body-color"),
            vinyls(sheet, "vinyl-color"), shadows(sheet, "shadow"), speculars(sheet, "specular"), other(sheet, "other");
        for (int aero = 1; aero <= 2; ++aero) {
            char const* const word = aero == 1 ? "Normal" : "Aero";
            for (char const* header : MODEL_HEADERS) {
                // The tyre and wheel rows don't depend on aero and come round twice, but m_checked
                // keeps their files from being loaded again.
                for (std::string const& key : {std::string(word) + " Body", std::string("Default Tire"), std::string("Default Wheel")}) {
                    std::string const file = model.name(key, header);
                    problems += file.empty() ? what + key + " " + header + ": no model named\n"
                                             : modelProblem(what + key, directory + file);
                }
            }
            // cell() gives the raw text, where name() turns a "0" into an empty string. A "0" in
            // this column is therefore tried as a file name and not counted as an empty cell.
            std::string const baseName = base.cell(std::string(word) + " Base", "Texture");
            std::string const specularName = base.cell(std::string(word) + " Specular", "Texture");
            // An empty name is passed on as an empty path. With the directory put in front it
            // would no longer be empty, and the "no texture named" report would be lost.
            problems += textureProblem(what + word + " Base", baseName.empty() ? "" : directory + baseName);
            problems += textureProblem(what + word + " Specular", specularName.empty() ? "" : directory + specularName);
            // Eight colours by seventeen vinyls make 136 cells for each aero, or 272 for a car.
            // Aero 2 and colour 3 read the row "Aero + Body Color3".
            for (int colour = 1; colour <= 8; ++colour) {
                for (char const* vinyl : VINYL_NAMES) {
                    std::string const key = Key("%sBody Color%d", aero == 1 ? "" : "Aero + ", colour);
                    std::string const file = vinyls.name(key, vinyl);
                    problems += textureProblem(what + key + " " + vinyl, file.empty() ? "" : directory + file);
                }
            }
            // Three wings and two fins under two aeros reach each of the twelve SHADOW_NAMES once.
            for (int wing = 1; wing <= 3; ++wing) {
                for (int fin = 1; fin <= 2; ++fin) {
                    char const* const key = SHADOW_NAMES[ShadowIndex(aero, wing, fin)];
                    std::string const file = shadows.name(key, "Texture");
                    problems += textureProblem(what + key, file.empty() ? "" : directory + file);
                }
            }
        }
        std::string const low = base.cell("Wheel Low Base", "Texture");
        problems += textureProblem(what + "Wheel Low Base", low.empty() ? "" : directory + low);
        for (int colour = 1; colour <= 8; ++colour) {
            // The plain body colours have no aero variant, hence the empty prefix: the keys run
            // from "Body Color1" to "Body Color8".
            std::string const file = colours.name(Key("%sBody Color%d", "", colour), "Texture");
            problems += textureProblem(what + "Body Color", file.empty() ? "" : directory + file);
        }
        for (char const* stage : STAGES) {
            std::string const file = speculars.name(stage, "Param");
            problems += textureProblem(what + stage, file.empty() ? "" : directory + file);
        }
        // This path starts at data/model/ and not at the car's own directory, unlike the other
        // textures of the sheet.
        std::string const dropShadow = other.name("Shadow Texture", "Param");
        problems += textureProblem(what + "Shadow Texture", dropShadow.empty() ? "" : "data/model/" + dropShadow);
    }
    EXPECT_EQ(problems, "");
}

TEST_F(CarDisplayData, EveryWheelColumnNamesModelsAndTexturesThatLoad) {
    clSection const wheels(Sheet("data/csv/car/wheel.csv"), "wheel");
    ASSERT_TRUE(wheels.isFound());
    std::string problems;
    // In this sheet the wheels are the columns and the properties are the rows, so the wheel's
    // name is passed as the header and not as the key.
    for (char const* wheel : WHEEL_LIST) {
        std::string const what = std::string(wheel) + " ";
        std::string const directory = "data/model/" + wheels.name("Directory", wheel) + "/";
        for (char const* key : {"Menu Model", "High Model", "Middle Model", "Low Model"}) {
            std::string const file = wheels.name(key, wheel);
            problems += file.empty() ? what + key + ": no model named\n" : modelProblem(what + key, directory + file);
        }
        for (char const* key : {"High Color Texture", "Low Color Texture", "High Specular", "Low Specular"}) {
            std::string const file = wheels.name(key, wheel);
            problems += textureProblem(what + key, file.empty() ? "" : directory + file);
        }
        // The wheel's models name its base textures, which the display swaps for the colour ones.
        struct stLevel {
            char const* model;
            char const* base;
        };
        // The middle level is checked against the high base texture; only the low level has a base
        // texture of its own.
        for (stLevel const level : {stLevel{"High Model", "High Base Texture"}, stLevel{"Middle Model", "High Base Texture"},
                                    stLevel{"Low Model", "Low Base Texture"}}) {
            std::unique_ptr<clDrawObject> const object = Load(directory + wheels.name(level.model, wheel));
            std::string const base = wheels.name(level.base, wheel);
            // The empty name needs its own test, because a material without a diffuse texture also
            // gives an empty name and would match it.
            if (base.empty() || !NamesDiffuse(*object, base)) {
                problems += what + level.model + " names no material with " + level.base + " " + base + "\n";
            }
            for (int i = 0; i < 4; ++i) {
                clDrawNode* const tire = object->getNamedNode(TIRE_NODES[i]);
                clDrawNode* const rotate = object->getNamedNode(ROTATE_NODES[i]);
                // The outer node only has to exist, as the place of the wheel; the wheel's meshes
                // must hang on or below the rotating node. HasMeshes also covers the case where
                // that node is missing.
                if (tire == nullptr || !HasMeshes(rotate)) {
                    problems += what + level.model + " lacks " + TIRE_NODES[i] + " or a wheel on " + ROTATE_NODES[i] + "\n";
                }
            }
        }
    }
    EXPECT_EQ(problems, "");
}

TEST_F(CarDisplayData, EveryBodyLevelHasThePartNodesAndDrawsItsBaseTextureAndGlass) {
    std::string problems;
    for (int car = 1; car <= 8; ++car) {
        clCSVObject const& sheet = Sheet(CAR_FILES[car - 1]);
        std::string const directory = "data/model/" + clSection(sheet, "env").name("Directory", "Path") + "/";
        clSection const model(sheet, "model"), base(sheet, "base-texture"), parts(sheet, "parts");
        // Collects the names that every level of both bodies must hold: the fixed ones first, then
        // one for each part as the sheet names it.
        std::vector<std::string> nodes(VAPOR_NODES, VAPOR_NODES + 6);
        nodes.push_back("NITRO");
        nodes.push_back("EF_MF_L1");  // the exhaust pipes: places without meshes
        nodes.push_back("EF_MF_R1");
        for (char const* part : PARTS_NAMES) {
            std::string const name = parts.name(part, "Null Name");
            if (name.empty()) {
                problems += std::string(CAR_FILES[car - 1]) + ": no Null Name for " + part + "\n";
            }
            nodes.push_back(name);
        }
        for (int aero = 1; aero <= 2; ++aero) {
            char const* const word = aero == 1 ? "Normal" : "Aero";
            std::string const baseName = base.name(std::string(word) + " Base", "Texture");
            for (char const* header : MODEL_HEADERS) {
                std::string const path = directory + model.name(std::string(word) + " Body", header);
                std::unique_ptr<clDrawObject> const body = Load(path);
                for (std::string const& node : nodes) {
                    clDrawNode const* const found = body->getNamedNode(node.c_str());
                    // Vapour and exhaust nodes pass by merely being there. NITRO and the parts
                    // must show at least one mesh in their subtree.
                    bool const visible = node.find("vapor") != std::string::npos ||
                                         node.rfind("EF_MF_", 0) == 0 || HasMeshes(found);
                    if (found == nullptr || !visible) {
                        // A missing node is reported as "no node X", one that is there but empty
                        // as "no node X with a mesh".
                        problems += path + ": no node " + node + (found ? " with a mesh" : "") + "\n";
                    }
                }
                if (!NamesDiffuse(*body, baseName)) {
                    problems += path + ": no material draws the base texture " + baseName + "\n";
                }
                // Filled anew for each body, since the same part may well look the same in two
                // files. insert() fails when an earlier part of this body gave the same text.
                std::set<std::string> looks;
                for (char const* part : PARTS_NAMES) {
                    clDrawNode const* const node = body->getNamedNode(parts.name(part, "Null Name").c_str());
                    // Missing nodes are skipped here because the loop above has already reported
                    // them.
                    if (node != nullptr && !looks.insert(Look(*body, node)).second) {
                        problems += path + ": part " + part + " looks like another part\n";
                    }
                }
                // One translucent material anywhere in the body is enough.
                bool translucent = false;
                for (int i = 0; i < body->getMaterialCount(); ++i) {
                    translucent = translucent || body->getMaterial(i)->isTranslucent();
                }
                if (!translucent) {
                    problems += path + ": no translucent material for the glass\n";
                }
            }
        }
    }
    EXPECT_EQ(problems, "");
}

TEST_F(CarDisplayData, LowerLevelsOfDetailHaveFewerTriangles) {
    for (int car = 1; car <= 8; ++car) {
        clCSVObject const& sheet = Sheet(CAR_FILES[car - 1]);
        std::string const directory = "data/model/" + clSection(sheet, "env").name("Directory", "Path") + "/";
        clSection const model(sheet, "model");
        for (char const* key : {"Normal Body", "Aero Body", "Default Tire"}) {
            // The loaded object is a temporary that lives until the end of the statement, long
            // enough for its triangles to be counted.
            int const high = Triangles(*Load(directory + model.name(key, "LOD high")));
            int const middle = Triangles(*Load(directory + model.name(key, "LOD middle")));
            int const low = Triangles(*Load(directory + model.name(key, "LOD low")));
            // Both steps must be strictly smaller, so a level that is only a copy of the one above
            // it fails.
            EXPECT_GT(high, middle) << CAR_FILES[car - 1] << " " << key;
            EXPECT_GT(middle, low) << CAR_FILES[car - 1] << " " << key;
        }
    }
}

// The race engine takes a car's wheel geometry from the tyre nodes of its display, lowered for the
// tyre scaling; those positions must be the car type the race is configured with.
TEST_F(CarDisplayData, TyresSitWhereTheCarTypesPutTheWheels) {
    for (int car = 1; car <= 8; ++car) {
        SCOPED_TRACE(CAR_FILES[car - 1]);
        clCSVObject const& sheet = Sheet(CAR_FILES[car - 1]);
        std::string const directory = "data/model/" + clSection(sheet, "env").name("Directory", "Path") + "/";
        clSection const model(sheet, "model"), tire(sheet, "tire"), other(sheet, "other"), base(sheet, "base-texture");
        stCarType const& type = CAR_TYPES[car - 1];
        // std::stoi throws on an empty cell, which ends the test as a failure instead of comparing
        // a made-up number.
        int const spork = std::stoi(other.cell("Wheel Spork", "Param"));
        EXPECT_EQ(spork, type.spork);
        for (int aero = 1; aero <= 2; ++aero) {
            std::string const prefix = aero == 1 ? "" : "Aero + ";
            // Index 0 is the front axle and 1 the rear. With aero the rows are "Aero + Front
            // Scaling" and "Aero + Rear Scaling", while the tyre model stays the same, so one
            // model has to suit both pairs of values.
            float const scaling[2] = {std::stof(tire.cell(prefix + "Front Scaling", "Param")),
                                      std::stof(tire.cell(prefix + "Rear Scaling", "Param"))};
            for (char const* header : MODEL_HEADERS) {
                std::string const path = directory + model.name("Default Tire", header);
                SCOPED_TRACE(path);
                std::unique_ptr<clDrawObject> const tires = Load(path);
                float measured[4][3] = {};
                for (int i = 0; i < 4; ++i) {
                    clDrawNode* const node = tires->getNamedNode(TIRE_NODES[i]);
                    ASSERT_NE(node, nullptr) << TIRE_NODES[i];
                    ASSERT_NE(tires->getNamedNode(ROTATE_NODES[i]), nullptr) << ROTATE_NODES[i];
                    clVector3f position;
                    node->getModelPosition(&position);
                    measured[i][0] = position.x;
                    // i / 2 is 0 for the two front tyres and 1 for the two rear ones. With a
                    // scaling of 1.2 the height drops by 0.2 * 3.14 = 0.628, so a node at 3.768
                    // ends at the 3.14 of the car type.
                    measured[i][1] = nsCarSheetLookup::LoweredTireHeight(position.y, scaling[i / 2]);
                    measured[i][2] = position.z;
                }
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(measured[0][k], type.front[k], 0.01f) << "front left " << k;
                    EXPECT_NEAR(measured[2][k], type.rear[k], 0.01f) << "rear left " << k;
                    // Only x changes sign between left and right; height and length position must
                    // agree. For car 5 the front left x of 7.32 calls for -7.32 on the right.
                    float const mirror = k == 0 ? -1.0f : 1.0f;
                    EXPECT_NEAR(measured[1][k], mirror * measured[0][k], 0.01f) << "front right " << k;
                    EXPECT_NEAR(measured[3][k], mirror * measured[2][k], 0.01f) << "rear right " << k;
                }
                // Built from the measured positions and not from CAR_TYPES, so the engine's own
                // check sees what the models hold. Only the left wheels are passed on.
                SConfigCarType config;
                config.eCarId = static_cast<enGameCarId>(car);
                for (int k = 0; k < 3; ++k) {
                    config.fFront[k] = measured[0][k];
                    config.fRear[k] = measured[2][k];
                }
                config.nSpork = spork;
                EXPECT_FALSE(vx::STireDimension(config).IsInvalid());
                EXPECT_TRUE(NamesDiffuse(*tires, base.name("Wheel Low Base", "Texture")));
            }
        }
    }
}

TEST_F(CarDisplayData, TrafficCarsAreOneMeshBatchesWithTwoHeadLampNodes) {
    for (char const* path : TRAFFIC_MODELS) {
        SCOPED_TRACE(path);
        // Loads the file a second way, as the single batch that the traffic draws, apart from the
        // node tree loaded below.
        EXPECT_FALSE(clDrawPrimitives(path, false, false).isFailed());
        std::unique_ptr<clDrawObject> const object = Load(path);
        ASSERT_TRUE(object->isLoaded());
        for (char const* lamp : {"HL_NULL_L1", "HL_NULL_R1"}) {
            EXPECT_NE(object->getNamedNode2(lamp), nullptr) << lamp;
        }
        // Turns "data/model/car/othercar/ot_m1.bin" into "ot_m1.dds", the bare name under which
        // the texture table keeps it.
        std::string const texture = boost::filesystem::path(path).stem().string() + ".dds";
        EXPECT_TRUE(NamesDiffuse(*object, texture)) << texture;
    }
}

}  // namespace
