// File ▸ Save Picture… end to end: Qt's save dialog with its size and
// background choices, the PNG drawn off the screen at that size (the view's
// own picture at its size, twice as many pixels each way at 2×, nothing but
// the model opaque on a transparent background), the choice kept for the
// next picture, and a failed save that says why and loses nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

#include "AppTest.h"

namespace {

// Sets the dialog's size (an index of its choice) and background, once the
// dialog shows them; the choices shown before are kept in shownSize and
// shownTransparent.
DialogDriver::Step choosePictureOptions(int size, bool transparent, int& shownSize,
                                        bool& shownTransparent) {
    return [=, &shownSize, &shownTransparent](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* choice = dialog ? dialog->findChild<QComboBox*>("optionChoice") : nullptr;
        auto* box = dialog ? dialog->findChild<QCheckBox*>("optionCheckBox") : nullptr;
        if (!choice || !box || !dialog->isVisible())
            return false;
        shownSize = choice->currentIndex();
        shownTransparent = box->isChecked();
        choice->setCurrentIndex(size);
        box->setChecked(transparent);
        return true;
    };
}

QSize viewPixels(AppSession& app) {
    const plat::Size size = app.view.bounds().size;
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

} // namespace

TEST_F(AppTest, SavePictureWritesTheViewAtTheChosenSizeAndBackground) {
    const std::string model = m_oFiles.file("tall.stl");
    writeFile(model, binaryStl(boxTriangles(0.5f, 2, 1)));
    const std::string twice = m_oFiles.file("twice.png");
    const std::string once = m_oFiles.file("once");
    runApp(
        [&](AppSession& app) {
            QImage shown;
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage& i) { return orangeArea(i).count > 1000; }, shown));
            const QSize view = viewPixels(app);
            int shownSize = -1;
            bool shownTransparent = true;
            {
                DialogDriver driver({choosePictureOptions(1, true, shownSize, shownTransparent),
                                     typeFileName(twice)});
                ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save Picture…"));
                EXPECT_TRUE(driver.finished());
            }
            // The view's size and its own background, unless chosen.
            EXPECT_EQ(shownSize, 0);
            EXPECT_FALSE(shownTransparent);
            EXPECT_EQ(app.window.statusText(), "Saved the picture twice.png (" +
                                                   std::to_string(2 * view.width()) + " \u00d7 " +
                                                   std::to_string(2 * view.height()) + " pixels)");

            // Twice the pixels each way; the model, every pixel of it orange
            // and opaque, on a background that is transparent everywhere.
            const QImage big(QString::fromStdString(twice));
            ASSERT_FALSE(big.isNull());
            EXPECT_EQ(big.size(), 2 * view);
            EXPECT_TRUE(big.hasAlphaChannel());
            int opaque = 0, other = 0;
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x) {
                    const QRgb p = big.pixel(x, y);
                    if (qAlpha(p) == 255 && isOrange(p))
                        ++opaque;
                    else if (qAlpha(p) != 0)
                        ++other;
                }
            EXPECT_EQ(other, 0);
            // Four times the pixels the view shows of the model, give or take
            // its edges.
            const int onScreen = orangeArea(shown).count;
            EXPECT_GT(opaque, 4 * onScreen * 95 / 100);
            EXPECT_LT(opaque, 4 * onScreen * 105 / 100);

            // The choice is kept for the next picture; the view's size with
            // its background is the view's picture as the screen shows it.
            {
                DialogDriver driver({choosePictureOptions(0, false, shownSize, shownTransparent),
                                     typeFileName(once)});
                press(app, "F12");
                EXPECT_TRUE(waitFor([&] { return driver.finished(); }));
            }
            EXPECT_EQ(shownSize, 1);
            EXPECT_TRUE(shownTransparent);
            const QImage small(QString::fromStdString(once + ".png"));
            ASSERT_FALSE(small.isNull());
            ASSERT_EQ(small.size(), view);
            QImage now;
            ASSERT_TRUE(waitForPicture(
                app, [](const QImage&) { return true; }, now));
            EXPECT_EQ(small.convertToFormat(QImage::Format_RGB32),
                      now.convertToFormat(QImage::Format_RGB32));
            for (const QPoint corner : {QPoint(0, 0), QPoint(view.width() - 1, view.height() - 1)})
                EXPECT_EQ(qAlpha(small.pixel(corner)), 255);
        },
        {model});
}

TEST_F(AppTest, APictureThatCannotBeWrittenSaysWhyAndLosesNothing) {
    const std::string target = m_oFiles.file("kept.png");
    writeFile(target, "the old file");
    runApp([&](AppSession& app) {
        {
            // Written beyond 64 bytes, as on a full disk.
            const FileSizeLimit full(64);
            DialogDriver driver({typeFileName(target), [](QWidget* modal) {
                                     // Replacing the file is confirmed.
                                     auto* box = qobject_cast<QMessageBox*>(modal);
                                     if (!box)
                                         return false;
                                     box->button(QMessageBox::Yes)->click();
                                     return true;
                                 }});
            ASSERT_TRUE(chooseFromMenu(app.qtWindow, "File", "Save Picture…"));
            EXPECT_TRUE(driver.finished());
        }
        QMessageBox* box = waitForMessage(app);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(),
                  "Nemra could not save the picture \u201ckept.png\u201d.");
        EXPECT_EQ(box->informativeText().toStdString(), "The disk is full.\n\n" + target);
        EXPECT_EQ(readFile(target), "the old file");
        EXPECT_EQ(m_oFiles.entries(), std::vector<std::string>{"kept.png"});
        closeMessages(app);
    });
}
