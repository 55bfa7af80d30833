/*
 * Writes small text files into a temporary directory and checks that the labelled-number readers
 * take the value below a label and fall back to 1 or 0 when they cannot. The line reader they
 * share a header with is driven step by step, and the two text helpers run on strings in memory.
 */
#include "tovrik/vxConfigLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Write(TempDir const& dir, char const* name, char const* text) {
    std::string const path = dir.file(name);
    std::ofstream(path) << text;
    return path;
}

TEST(LabelFile, TheNumberOnTheLineAfterTheLabelIsRead) {
    TempDir dir;
    std::string const path = Write(dir, "dummy.txt", "// tuning\nDummyInt\n  {12},\nDummyFloat\n{ -2.5 }\n");
    EXPECT_EQ(vx::LoadDummyInt(path.c_str()), 12);
    EXPECT_FLOAT_EQ(vx::LoadDummyFloat(path.c_str()), -2.5f);

    std::string const onlyInt = Write(dir, "int.txt", "DummyInt\n{12},\n");
    EXPECT_EQ(vx::LoadDummyInt(onlyInt.c_str()), 12);
    EXPECT_EQ(vx::LoadDummyFloat(onlyInt.c_str()), 0.0f);  // no "DummyFloat" label
}

TEST(LabelFile, WhatCannotBeReadGivesTheDefault) {
    TempDir dir;
    std::string const noValue = Write(dir, "novalue.txt", "DummyInt\n{ twelve }\nDummyFloat\n");
    // With the terminating zero, 127 characters fill 128 bytes exactly and 128 characters need one
    // more, so both sides of that limit are tried.
    std::string const longPath = std::string(127, 'x');
    ASSERT_EQ(longPath.size() + 1, 128u);
    std::string const tooLong = std::string(128, 'x');
    for (std::string const& path : {noValue, dir.file("missing.txt"), std::string(), longPath, tooLong}) {
        EXPECT_EQ(vx::LoadDummyInt(path.c_str()), 1) << path;
        EXPECT_EQ(vx::LoadDummyFloat(path.c_str()), 0.0f) << path;
    }
    EXPECT_EQ(vx::LoadDummyInt(nullptr), 1);
}

TEST(LabelFile, MoveToLabelStopsAtTheLineHoldingTheLabel) {
    TempDir dir;
    std::string const path = Write(dir, "labels.txt", "a\nxx Label yy\nnext\n");
    vx::CFileBase file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.MoveToLabel("Label"));
    EXPECT_STREQ(file.Line(), "xx Label yy\n");
    ASSERT_TRUE(file.ReadLine());
    EXPECT_STREQ(file.Line(), "next\n");
    // The search goes on from the current line and does not rewind, so a label already passed is
    // not found again.
    EXPECT_FALSE(file.MoveToLabel("Label"));
}

TEST(TextHelpers, BracesAndCommasBecomeBlanksAndBlanksAreCut) {
    char braces[] = "{1, 2},{3}";
    vx::BraceColonToSpace(braces);
    EXPECT_STREQ(braces, " 1  2   3 ");

    // The kept characters move to the front in place, and no terminator is written at the returned
    // end.
    char text[] = "a b\tc";
    char* const end = vx::CutBlank(text);
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(std::string(end), "\tc");  // the rest of the old text stays behind
}

}  // namespace
