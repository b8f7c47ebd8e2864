// The modal file panels. runModal() shows the panel over the active window
// and answers 1 when the user chose with the OK button, 0 otherwise. The
// panels are Qt's own dialogs, never the desktop's native ones, which hang
// where no desktop services run.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plat {

class FilePanel {
public:
    // File types without the dot, such as "stl"; compared without regard to
    // the case of letters. None: any file.
    void setAllowedFileTypes(std::vector<std::string> types) {
        m_oAllowedFileTypes = std::move(types);
    }
    const std::vector<std::string>& allowedFileTypes() const { return m_oAllowedFileTypes; }
    // The folder shown first; the current folder when not set.
    void setDirectory(std::string path) { m_sDirectory = std::move(path); }

protected:
    std::vector<std::string> m_oAllowedFileTypes;
    std::string m_sDirectory;
};

// Chooses existing files. A name typed in the panel is taken only when it is
// an existing file of an allowed type; anything else keeps the panel open.
class OpenPanel : public FilePanel {
public:
    void setCanChooseFiles(bool can) { m_bCanChooseFiles = can; }
    // A panel that may choose folders and not files chooses folders only.
    void setCanChooseDirectories(bool can) { m_bCanChooseDirectories = can; }
    void setAllowsMultipleSelection(bool allows) { m_bAllowsMultipleSelection = allows; }

    int runModal();
    // Absolute paths of the chosen files after OK; empty otherwise.
    const std::vector<std::string>& paths() const { return m_oPaths; }

private:
    bool m_bCanChooseFiles = true;
    bool m_bCanChooseDirectories = false;
    bool m_bAllowsMultipleSelection = false;
    std::vector<std::string> m_oPaths;
};

// Chooses a file name to write. A typed name with none of the allowed types
// gets the first one appended ("model" becomes "model.stl"); replacing an
// existing file, under the name as completed, needs the user's confirmation.
class SavePanel : public FilePanel {
public:
    // The name the panel proposes, in the folder shown first.
    void setNameFieldStringValue(std::string name) { m_sNameField = std::move(name); }
    const std::string& nameFieldStringValue() const { return m_sNameField; }
    // A named choice of type, one filter of the panel each.
    struct TypeChoice {
        std::string label; // "STL (binary)"
        std::string type;  // "stl"
    };
    // Shown as the panel's filters, instead of one filter of all the allowed
    // types; a typed name with none of the allowed types gets the type of
    // the choice shown, not the first allowed type.
    void setTypeChoices(std::vector<TypeChoice> choices) { m_oTypeChoices = std::move(choices); }
    // The choice shown when the panel opens (an index into the choices); the
    // first unless set.
    void setShownTypeChoice(size_t index) { m_nShownType = index; }
    // After OK, the index of the choice shown when the user chose; 0 when
    // there are no choices.
    size_t chosenType() const { return m_nChosenType; }

    // Controls under the panel's file list, for what is written besides the
    // name: a choice among items, shown with its label ("Size:"), and a
    // check box. Neither is shown unless set. After OK, the index of the
    // item chosen and the box's state; as set otherwise.
    void setOptionChoice(std::string label, std::vector<std::string> items, size_t shown) {
        m_sOptionLabel = std::move(label);
        m_oOptionItems = std::move(items);
        m_nOptionChosen = shown;
    }
    size_t optionChosen() const { return m_nOptionChosen; }
    void setOptionCheckBox(std::string label, bool checked) {
        m_sCheckBoxLabel = std::move(label);
        m_bChecked = checked;
    }
    bool optionChecked() const { return m_bChecked; }

    int runModal();
    // The absolute path after OK; empty otherwise.
    const std::string& path() const { return m_sPath; }

private:
    std::string m_sOptionLabel;
    std::vector<std::string> m_oOptionItems;
    size_t m_nOptionChosen = 0;
    std::string m_sCheckBoxLabel;
    bool m_bChecked = false;
    std::string m_sNameField;
    std::string m_sPath;
    std::vector<TypeChoice> m_oTypeChoices;
    size_t m_nChosenType = 0;
    size_t m_nShownType = 0;
};

} // namespace plat
