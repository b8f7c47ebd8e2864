/*
 * Draws the view into memory, encodes it as PNG and replaces the chosen file with it. savePicture
 * collects the choices from the save panel and hands them to writeViewPicture, which knows nothing
 * of the panel and reports a failure as a sentence in why. savePicture then logs and shows that
 * sentence, or names the saved picture in the status line. Size, background and folder are kept in
 * members from one call to the next.
 */
#include "NemraSavePicture.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "base/NPath.h"
#include "base/NReplaceFile.h"
#include "base/NStatus.h"
#include "formats/NStatusText.h"
#include "NemraStatusLine.h"
#include "NPng.h"
#include "PlatformLog.h"
#include "PlatformPanels.h"

namespace {

// "model.stl" becomes "model.png"; the built-in cube's picture "cube.png".
std::string proposedPictureName(const std::string& shownFile) {
    if (shownFile.empty())
        return "cube.png";
    const std::string name = fileNameOfPath(shownFile);
    // Only the last extension goes: "a.b.stl" gives "a.b.png". A name whose only dot comes first,
    // such as ".stl", is kept whole and gives ".stl.png".
    const size_t dot = name.find_last_of('.');
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".png";
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " \u00d7 " + std::to_string(height);
}

} // namespace

// The steps run in order, drawing, encoding, writing, and the first that fails ends the function,
// so the file at the path is not touched before the whole PNG is in memory.
bool writeViewPicture(NemraGLViewController& controller, const std::string& path, int scale,
                      bool transparent, std::string& why) {
    NScenePicture picture;
    if (!controller.drawPicture(scale, transparent, picture, why))
        return false;
    std::vector<unsigned char> png;
    const bool encoded = encodePng(picture.width, picture.height, picture.rgba, png);
    // The pixels are let go before the file is written.
    picture = NScenePicture();
    if (!encoded) {
        why = "There is not enough memory to encode the picture. Choose a smaller size.";
        return false;
    }
    const int written =
        replaceFileWithBytes(path.c_str(), png.data(), png.size(), NDurability::Durable);
    if (written != NStatusOk) {
        std::string reason = describeStatus(written);
        // The status text becomes a sentence: a capital first, a full stop after. toupper is
        // undefined for negative values other than EOF, hence the cast to unsigned char.
        if (!reason.empty())
            reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
        why = reason + ".";
        return false;
    }
    return true;
}

// m_oItem is the last member, so what its callback uses is built before it and destroyed after it.
NemraSavePicture::NemraSavePicture(plat::Window& window, NemraGLViewController& controller,
                                   std::function<std::string()> shownFile)
    : m_rWindow(window), m_rController(controller), m_oShownFile(std::move(shownFile)),
      m_oItem(window, "savePictureMenuItem",
              [this](plat::MenuItem& sender) { savePicture(&sender); }) {}

void NemraSavePicture::savePicture(plat::MenuItem*) {
    GLView* view = m_rController.glView();
    if (!view)
        return;
    const plat::Size size = view->bounds().size;
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    std::vector<std::string> sizes;
    // The labels follow the order of kPictureScales, so the index chosen in the panel leads back
    // to the scale. A view of 800 by 600 offers "View size (800 × 600)", "2× (1600 × 1200)" and
    // "4× (3200 × 2400)".
    for (const int scale : kPictureScales)
        sizes.push_back((scale == 1 ? std::string("View size") : std::to_string(scale) + "\u00d7") +
                        " (" + sizeText(width * scale, height * scale) + ")");

    const std::string shown = m_oShownFile();
    plat::SavePanel panel;
    panel.setAllowedFileTypes({"png"});
    panel.setTypeChoices({{"PNG picture", "png"}});
    panel.setNameFieldStringValue(proposedPictureName(shown));
    // The folder of the last picture saved in this run goes before that of the shown file.
    const std::string folder = m_sFolder.empty() ? folderOfPath(shown) : m_sFolder;
    if (!folder.empty())
        panel.setDirectory(folder);
    panel.setOptionChoice("Size:", sizes, m_nScale);
    panel.setOptionCheckBox("Transparent background", m_bTransparent);
    if (panel.runModal() != 1 || panel.path().empty())
        return;
    // The index is held to the last one, 2, so the lookup below stays inside the table. Size and
    // background are kept even if writing then fails, whereas a cancelled panel has already
    // returned and changes neither.
    m_nScale = std::min(panel.optionChosen(), std::size(kPictureScales) - 1);
    m_bTransparent = panel.optionChecked();
    const std::string path = panel.path();
    const int scale = kPictureScales[m_nScale];
    std::string why;
    if (!writeViewPicture(m_rController, path, scale, m_bTransparent, why)) {
        const NemraMessage message = pictureFailureMessage(path, why);
        plat::log(message.text + " " + message.detail);
        m_rWindow.showMessage(message.text, message.detail);
        return;
    }
    // Set only after a picture was written, so a folder where saving failed is not proposed next
    // time.
    m_sFolder = folderOfPath(path);
    m_rWindow.setStatusText("Saved the picture " + displayName(path) + " (" +
                            sizeText(width * scale, height * scale) + " pixels)");
}
