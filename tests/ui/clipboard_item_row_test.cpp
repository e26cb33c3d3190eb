/*
 * Builds single rows from fixture items, without showing them on screen, and checks what each one
 * presents: texts, digit, thumbnail, colours and the sentence for screen readers. Child widgets
 * are looked up by object name, so renaming one in the row breaks these tests. Text layout is
 * checked by asking a label for its lines at a given width, and painting by rendering the row into
 * an image and sampling pixels.
 */
#include "ui/clipboard_item_row.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "item_fixture.h"
#include "ui/byte_count_text.h"
#include "ui/elided_text.h"
#include "ui/panel_style.h"

namespace ravelstash {
namespace {

class ClipboardItemRowTest : public ItemFixture {
 protected:
  static QString caption(const ClipboardItemRow& row) {
    return row.findChild<ElidedText*>("caption")->text();
  }
  static QString digit(const ClipboardItemRow& row) {
    // The row itself is never shown, so `isVisible` would be false for every child. `isVisibleTo`
    // asks whether the label would appear along with the row; a hidden digit is returned as an
    // empty string.
    auto* label = row.findChild<QLabel*>("digit");
    return label->isVisibleTo(&row) ? label->text() : QString();
  }
  // The row alone, over nothing: what it draws of its own.
  static QImage rendered(ClipboardItemRow& row) {
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; starting from transparent makes alpha 0 mean that
    // nothing was painted there.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the widget's background, which would
    // otherwise cover the transparent pixels.
    row.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }
};

TEST_F(ClipboardItemRowTest, CaptionsByKind) {
  const auto picture = image(1920, 1080);
  // The encoded size depends on the libvips encoder, so the expected text is computed from the
  // item instead of written out.
  const auto bytes = byteCountText(picture.byteCount());
  const struct {
    ClipboardItem item;
    QString caption;
  } cases[] = {
      {text("x"), "1 character"},
      {text("hello world!"), "12 characters"},
      {picture, QString::fromUtf8("1920 × 1080 px  ·  ") + bytes},
      {files({"/tmp/report.pdf"}), "/tmp"},
      {files({"/report.pdf"}), "/"},
      {files({"/tmp/a", "/tmp/b", "/home/c"}), "3 files"},
      {other("application/x-ravelstash-test", std::string(1500, 'x')), "2 KB"},
  };
  // One file is captioned with its folder, several with their number, even when their folders
  // differ. Content of another kind gets its size: 1500 bytes round up to "2 KB".
  for (const auto& c : cases) {
    const ClipboardItemRow row(c.item, 0, false);
    EXPECT_EQ(caption(row), c.caption);
  }
}

TEST_F(ClipboardItemRowTest, EmptyTextAndUnknownImageSize) {
  // An empty text still counts; an image of unknown size draws no thumbnail.
  EXPECT_EQ(ClipboardItemRow::captionText(text("")), "0 characters");
  EXPECT_EQ(ClipboardItemRow::thumbnailFit({0, 0}), QSize(0, 0));
}

TEST_F(ClipboardItemRowTest, FileNamesAreJoinedInOrder) {
  const ClipboardItemRow one(files({"/tmp/report.pdf"}), 0, false);
  EXPECT_EQ(one.findChild<ElidedText*>("preview")->text(), "report.pdf");
  // Paths arrive percent-encoded and folders may end in a slash: "a%20b.txt" must read "a b.txt"
  // and "/tmp/dir/" must read "dir", not an empty name.
  const ClipboardItemRow three(files({"/tmp/a%20b.txt", "/tmp/dir/", "/home/c"}), 0, false);
  EXPECT_EQ(three.findChild<ElidedText*>("preview")->text(), "a b.txt, dir, c");
  EXPECT_FALSE(three.findChild<QLabel*>("icon")->pixmap().isNull());
}

TEST_F(ClipboardItemRowTest, DigitsForTheFirstTenRows) {
  const auto item = text("a");
  const struct {
    // Indexes count from 0 and digits from 1, so index 8 shows "9", index 9 shows "0", and from
    // index 10 on there is no digit.
    std::int64_t index;
    QString digit;
  } cases[] = {{0, "1"}, {8, "9"}, {9, "0"}, {10, ""}, {57, ""}};
  for (const auto& c : cases) {
    const ClipboardItemRow row(item, c.index, false);
    EXPECT_EQ(digit(row), c.digit) << c.index;
  }
  // Starts without a digit, so `setIndex` has to make the label visible again as well as change
  // its text.
  ClipboardItemRow moved(item, 10, false);
  moved.setIndex(2);
  EXPECT_EQ(digit(moved), "3");
}

// The expected sizes follow from a box of 120 x 54 and the smaller of the two scales. For 1200 x
// 100 that is 120/1200 = 0.1, giving 120 x 10; for 100 x 1200 it is 54/1200 = 0.045, giving a
// width of 4.5, rounded to 5.
TEST_F(ClipboardItemRowTest, ThumbnailFitsTheBoxWithoutDistortion) {
  const struct {
    int width, height;
    QSize drawn;
  } cases[] = {
      {1200, 100, {120, 10}},  // wide: the full width, less height
      {100, 1200, {5, 54}},    // tall: the full height, narrower
      {1920, 1080, {96, 54}},
      {20, 20, {54, 54}},  // small images grow to the box
  };
  for (const auto& c : cases) {
    const ClipboardItemRow row(image(c.width, c.height), 0, false);
    const auto* thumbnail = row.findChild<QLabel*>("thumbnail");
    EXPECT_EQ(thumbnail->size(), c.drawn) << c.width << "x" << c.height;
    EXPECT_FALSE(thumbnail->pixmap().isNull());
  }
}

TEST_F(ClipboardItemRowTest, ImageAwaitingItsThumbnailShowsAPlaceholderAndItsSizeInBytes) {
  const auto pending = undecodedImage(640, 480);
  const ClipboardItemRow row(pending, 0, false);
  // The thumbnail and its placeholder exclude each other: a row has one label or the other.
  EXPECT_EQ(row.findChild<QLabel*>("thumbnail"), nullptr);
  const auto* placeholder = row.findChild<QLabel*>("thumbnailPlaceholder");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->size(), QSize(54, 54));
  EXPECT_FALSE(placeholder->pixmap().isNull());
  // Until the image is decoded the caption leaves out the pixel dimensions and gives the byte
  // count alone.
  EXPECT_EQ(caption(row), byteCountText(pending.byteCount()));
  EXPECT_EQ(row.findChild<ElidedText*>("preview")->text(), "Image");
}

TEST_F(ClipboardItemRowTest, LongPreviewStopsAfterThreeLinesWithAnEllipsis) {
  const ClipboardItemRow row(text("one\ntwo\nthree\nfour\nfive"), 0, false);
  const auto lines = row.findChild<ElidedText*>("preview")->lines(300);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  // "three" would fit on its line; the ellipsis is there because more text follows it.
  EXPECT_EQ(lines[2], QString::fromUtf8("three…"));

  // A single word of 400 letters offers no space to break at, so it must wrap inside the word and
  // still stop at three lines.
  const ClipboardItemRow wrapped(text(std::string(400, 'w')), 0, false);
  const auto wrappedLines = wrapped.findChild<ElidedText*>("preview")->lines(300);
  ASSERT_EQ(wrappedLines.size(), 3);
  EXPECT_TRUE(wrappedLines[2].endsWith(QString::fromUtf8("…")));
}

TEST_F(ClipboardItemRowTest, LongCaptionLosesItsMiddle) {
  const std::string folder = "/home/user/projects/alpha/beta/gamma/delta/epsilon/zeta/final";
  const ClipboardItemRow row(files({folder + "/file.txt"}), 0, false);
  // The width of 150 is too narrow for this folder, which forces the cut. Both ends must survive,
  // since the last folder name says the most about where the file is.
  const auto lines = row.findChild<ElidedText*>("caption")->lines(150);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("/home")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("final")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QString::fromUtf8("…")));
}

TEST_F(ClipboardItemRowTest, SelectionPaintsTheHighlightAndRecolorsTheTexts) {
  ClipboardItemRow row(text("hello"), 0, false);
  // `rendered` sizes its image from the row, so the row needs a definite size first.
  row.resize(348, row.sizeHint().height());
  const QPalette& palette = row.palette();
  const QPoint inside(row.width() - 3, row.height() / 2);  // right of the digit, no text

  const QImage unselected = rendered(row);
  EXPECT_EQ(unselected.pixelColor(inside).alpha(), 0) << "unselected rows draw no background";
  EXPECT_EQ(row.findChild<ElidedText*>("preview")->color(), PanelStyle::primary(palette));

  row.setSelected(true);
  const QImage selected = rendered(row);
  // `rgb` leaves alpha out, so only the colour itself is compared here.
  EXPECT_EQ(selected.pixelColor(inside).rgb(), PanelStyle::selectionBackground(palette).rgb());
  EXPECT_EQ(selected.pixelColor(0, 0).alpha(), 0) << "the corners are rounded";
  // The palette's highlighted text, or a shade that reads on the highlight where it does not.
  const QColor background = PanelStyle::selectionBackground(palette);
  EXPECT_EQ(row.findChild<ElidedText*>("preview")->color(), PanelStyle::primary(palette, true));
  EXPECT_GE(PanelStyle::contrast(PanelStyle::primary(palette, true), background), 4.5);
  const QColor caption = row.findChild<ElidedText*>("caption")->color();
  EXPECT_EQ(caption, PanelStyle::secondary(palette, true));
  EXPECT_GE(PanelStyle::contrast(caption, background), 4.5);
  // The digit is a plain QLabel, whose colour comes from its palette, unlike the ElidedText
  // children that report their own. It must match the caption.
  EXPECT_EQ(row.findChild<QLabel*>("digit")->palette().color(QPalette::WindowText), caption);
}

// The parts come in a fixed order: preview, kind, caption, "pinned" if so, then the digit. A row
// past the tenth ends without a digit, as the one at index 10 shows.
TEST_F(ClipboardItemRowTest, ScreenReadersHearWhatTheRowShowsAndWhatItIs) {
  struct Case {
    ClipboardItem item;
    std::int64_t index;
    bool pinned;
    const char* said;
  };
  // In the second case the preview is reduced to single spaces, yet the count covers the original
  // text: 2 + 6 + 1 + 5 + 2 = 16 characters.
  const std::vector<Case> cases = {
      {text("Hello world"), 0, false, "Hello world, text, 11 characters, 1"},
      {text("  spaced\nlines  "), 9, true, "spaced lines, text, 16 characters, pinned, 0"},
      {image(1920, 1080), 1, false, nullptr},  // its byte count depends on the encoder
      {files({"/tmp/a.txt"}), 10, false, "a.txt, file, /tmp"},
      {files({"/tmp/a.txt", "/tmp/b"}), 2, false, "a.txt, b, files, 2 files, 3"},
      {other("application/x-ravelstash-test", "abc"), 3, false,
       "application/x-ravelstash-test, other content, 3 bytes, 4"},
  };
  for (const auto& c : cases) {
    ClipboardItemRow row(c.item, c.index, false);
    row.setPinned(c.pinned);
    // A null `said` marks the image case, where only the start and the end of the sentence can be
    // known beforehand.
    if (c.said) {
      EXPECT_EQ(row.accessibleText().toStdString(), c.said);
    } else {
      EXPECT_TRUE(row.accessibleText().startsWith("Image, 1920 by 1080 pixels, "));
      EXPECT_TRUE(row.accessibleText().endsWith(", 2"));
    }
  }
}

}  // namespace
}  // namespace ravelstash
