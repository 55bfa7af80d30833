/*
 * Draws small meshes in a real OpenGL window and checks pixels read back from it, so buffers,
 * pointers and runs are tested by their result. PrepareFlatDraw must come first: it sets the
 * render state and matrices so that vertex colours reach the window unchanged and coordinates 0 to
 * 1 span it. Each test then fills a mesh, transfers it, sets it up, draws, and switches the client
 * arrays off before reading.
 */
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"

#include "common/MathUtil.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

namespace {

class MeshVBODraw : public GLTest {
protected:
    // Unlit, untextured, no depth test; the unit square fills the window.
    void PrepareFlatDraw() {
        auto& rs = *clRenderState::getInstance();
        stLightState l = rs.GetLightState();
        l.b.is_lighting = 0;
        rs.SetLightState(l);
        stWriteState w = rs.GetWriteState();
        w.b.is_depth_test = 0;
        rs.SetWriteState(w);
        stColorState c = rs.GetColorState();
        c.b.is_color_material = 1;
        rs.SetColorState(c);
        rs.Setup();
        clMatrix44f ortho;
        CreateOrtho2DMatrix(&ortho, 0, 1, 0, 1);
        auto& ms = *clMatrixStack::getInstance();
        ms.LoadMatrix(MATRIX_PROJECTION, ortho);
        ms.LoadIdentity(MATRIX_VIEW);
        ms.LoadIdentity(MATRIX_MODEL);
        // The loads above only change the stack; this sends them, and must come before the draw.
        ms.SetRenderMatrix();
    }
};

TEST_F(MeshVBODraw, AnIndexedQuadWithVertexColoursIsDrawnFromItsBuffers) {
    PrepareFlatDraw();
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_COLOR | clMeshVBO::ATTR_INDEX);
    // Left half red, right half blue: two quads side by side.
    clVector3 v[8] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0, 1, 0},
                      {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}};
    clColorRGBA red{1, 0, 0, 1};
    clColorRGBA blue{0, 0, 1, 1};
    clColorRGBA c[8] = {red, red, red, red, blue, blue, blue, blue};
    // Indices count from the start of the vertex list, so the second quad uses 4 to 7.
    unsigned short idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh.setVertexList(v, 8);
    mesh.setColorList(c, 8);
    mesh.setIndexList(idx, 12);
    mesh.addPrimitive(2, 6);
    mesh.addPrimitive(2, 6);
    ASSERT_TRUE(mesh.transfer(true));
    ASSERT_EQ(mesh.setup(), 1);
    mesh.draw();
    mesh.cancel();
    clMeshVBO::forcibly_cancel();

    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    // The sample points keep clear of the seam, and a difference of 2 per channel allows for
    // rounding.
    EXPECT_TRUE(PixelNear(image.at(10, 10), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(image.at(50, 120), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(image.at(80, 10), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(PixelNear(image.at(127, 127), {0, 0, 255, 255}, 2));
}

TEST_F(MeshVBODraw, ALimitDrawsOnlyTheFirstElementsOfEachRun) {
    PrepareFlatDraw();
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_COLOR);
    // Two triangles covering the square; a limit of 3 draws only the first.
    clVector3 v[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Three components per colour: OpenGL takes the missing alpha as 1, hence the 255 in the last
    // byte of the expected pixel.
    clVector3 green[6] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.setVertexList(v, 6);
    mesh.setColorList(green, 6);
    mesh.addPrimitive(2, 6);
    mesh.transfer(true);
    ASSERT_EQ(mesh.setup(), 1);
    mesh.draw(3);
    clMeshVBO::forcibly_cancel();
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(image.at(100, 20), {0, 255, 0, 255}, 2)) << "below the diagonal";
    EXPECT_TRUE(PixelNear(image.at(20, 100), {0, 0, 0, 0}, 2)) << "above it: not drawn";
}

}  // namespace
