/*
 * Asks GioTypeDescriptions for two things: a readable description of a MIME type, and the icon
 * names for a file path. Wording and icon lists depend on the system's MIME database and language,
 * so the tests mostly compare answers with each other or look for one telling name. The icon tests
 * share a temporary folder, in which the subfolder "gone" is never created and so stands for
 * missing files.
 */
#include "platform/content/gio_type_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace ravelstash {
namespace {

// An icon carries several names, and the rest of the list may vary with the system, so the tests
// ask only whether one is among them.
bool hasName(const ThemeIcon& icon, std::string_view name) {
  return std::find(icon.names.begin(), icon.names.end(), name) != icon.names.end();
}

TEST(GioTypeDescriptions, DescribesTypesTheMimeDatabaseKnows) {
  GioTypeDescriptions types;
  const auto bmp = types.description("image/bmp");
  ASSERT_TRUE(bmp.has_value());
  EXPECT_FALSE(bmp->empty());
  // An echo of the identifier would tell the user nothing new.
  EXPECT_NE(*bmp, "image/bmp");

  EXPECT_EQ(types.description("image/x-bmp"), bmp) << "an alias is described as its type";
  EXPECT_EQ(types.description("IMAGE/BMP"), bmp) << "MIME types ignore case";
  const auto plainText = types.description("text/plain");
  ASSERT_TRUE(plainText.has_value());
  EXPECT_EQ(types.description("text/plain;charset=utf-8"), plainText);
}

TEST(GioTypeDescriptions, UnknownIdentifiersHaveNoDescription) {
  GioTypeDescriptions types;
  // Mixes X11 selection targets, well-formed but unregistered types, and malformed ones: no slash,
  // nothing on one side of it, or two slashes. The generic octet-stream type must give none
  // either.
  for (const char* identifier :
       {"UTF8_STRING", "TARGETS", "application/x-ravelstash-unknown", "chromium/x-web-custom-data",
        "application/octet-stream", "public.utf8-plain-text", "", "image/", "/png", "a/b/c"}) {
    EXPECT_EQ(types.description(identifier), std::nullopt) << identifier;
  }
}

class GioFileIcons : public ::testing::Test {
 protected:
  std::string write(const std::string& name, std::string_view content) {
    const std::filesystem::path path = dir_.path() / name;
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // path is handed out.
    std::ofstream(path) << content;
    return path;
  }

  TempDir dir_;
  GioTypeDescriptions types_;
};

TEST_F(GioFileIcons, FoldersHaveFolderIcons) {
  EXPECT_TRUE(hasName(types_.iconForFile(dir_.path()), "folder"));

  // The desktop's special folders keep their own icons.
  const char* home = std::getenv("HOME");
  // A build environment may have no HOME, or one that names no folder; the check is then left out.
  if (home != nullptr && std::filesystem::is_directory(home)) {
    EXPECT_TRUE(hasName(types_.iconForFile(home), "user-home"));
  }
}

TEST_F(GioFileIcons, AFileNotFoundIsJudgedByItsName) {
  const ThemeIcon pdf = types_.iconForFile(dir_.path() / "gone" / "report.pdf");
  EXPECT_TRUE(hasName(pdf, "application-pdf"));

  const ThemeIcon unknown = types_.iconForFile(dir_.path() / "gone" / "blob");
  ASSERT_FALSE(unknown.names.empty());
  EXPECT_TRUE(hasName(unknown, "text-x-generic")) << "the theme's generic file is the last resort";

  EXPECT_FALSE(hasName(types_.iconForFile("."), "folder")) << "relative to nothing we know";
}

TEST_F(GioFileIcons, AFileIsNeverReadToChooseItsIcon) {
  // What a PDF starts with, under a name that says nothing.
  const std::string disguised = write("notes", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n");
  EXPECT_FALSE(hasName(types_.iconForFile(disguised), "application-pdf"));
  // The name "notes" without any file behind it must give an equal icon, so neither the PDF header
  // nor the file's presence counts.
  EXPECT_EQ(types_.iconForFile(disguised), types_.iconForFile(dir_.path() / "gone" / "notes"));

  const std::string named = write("report.pdf", "plain words");
  EXPECT_TRUE(hasName(types_.iconForFile(named), "application-pdf"));
}

}  // namespace
}  // namespace ravelstash
