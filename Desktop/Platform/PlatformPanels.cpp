/*
 * Runs the open and save panels as Qt file dialogs that live only as long as one runModal call.
 * Each call clears the last result, builds a dialog from the panel's settings, executes it and
 * copies the answers back only after acceptance. A common base class sets the folder and the
 * filter. The two dialogs built on it override accept() to refuse or complete a typed name before
 * Qt's own handling sees it.
 */
#include "PlatformPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

#include "PlatformFileTypes.h"

namespace plat {

namespace {

class PanelDialog : public QFileDialog {
public:
    PanelDialog(const FilePanel& panel, const std::string& directory, const QString& title)
        : QFileDialog(QApplication::activeWindow(), title), m_oTypes(panel.allowedFileTypes()) {
        // The subclasses rely on this: the name field and the grid layout they reach into exist
        // only in the dialog Qt builds from its own widgets.
        setOption(QFileDialog::DontUseNativeDialog);
        setWindowModality(Qt::ApplicationModal);
        if (!directory.empty())
            setDirectory(QString::fromStdString(directory));
        // Without types no filter is set, so files of every kind are listed.
        if (!m_oTypes.empty()) {
            setOption(QFileDialog::HideNameFilterDetails);
            setNameFilter(QStringLiteral("Meshes (%1)")
                              .arg(QString::fromStdString(caseInsensitivePatterns(m_oTypes))));
        }
    }

    std::vector<std::string> chosenPaths() const {
        std::vector<std::string> paths;
        for (const QString& file : selectedFiles())
            paths.push_back(QFileInfo(file).absoluteFilePath().toStdString());
        return paths;
    }

protected:
    // Copied from the panel when the dialog is made; both accept() overrides consult it.
    std::vector<std::string> m_oTypes;
};

class OpenDialog : public PanelDialog {
public:
    using PanelDialog::PanelDialog;

    void accept() override {
        // The filter only hides files: a typed name must pass the same rule.
        if (fileMode() != QFileDialog::Directory) {
            // One file of a wrong type keeps the whole dialog open, even if the others pass.
            // Missing names and folders are not judged here but left to the base class.
            for (const QString& file : selectedFiles()) {
                const QFileInfo info(file);
                if (info.exists() && !info.isDir() &&
                    !hasAllowedType(file.toStdString(), m_oTypes)) {
                    QMessageBox::warning(this, windowTitle(),
                                         tr("“%1” is not a mesh file of a type that can be "
                                            "opened here.")
                                             .arg(info.fileName()));
                    return;
                }
            }
        }
        QFileDialog::accept();
    }
};

class SaveDialog : public PanelDialog {
public:
    SaveDialog(const SavePanel& panel, const std::string& directory, const QString& title,
               const std::vector<SavePanel::TypeChoice>& choices)
        : PanelDialog(panel, directory, title), m_oChoices(choices) {
        // One filter for each choice, in the same order, so that an index means the same in both
        // lists; showChoice counts on it. Setting them replaces the single filter made by the base
        // constructor.
        QStringList filters;
        for (const SavePanel::TypeChoice& c : m_oChoices)
            filters << QStringLiteral("%1 (%2)").arg(
                QString::fromStdString(c.label),
                QString::fromStdString(caseInsensitivePatterns({c.type})));
        if (!filters.isEmpty())
            setNameFilters(filters);
    }

    // Shows the choice of the index first, where there is one.
    void showChoice(size_t index) {
        // An index past the end changes nothing and leaves the filter already selected.
        const QStringList filters = nameFilters();
        if (index < m_oChoices.size() && index < static_cast<size_t>(filters.size()))
            selectNameFilter(filters[static_cast<qsizetype>(index)]);
    }

    // The index of the choice shown; 0 without choices.
    size_t chosenType() const {
        // With the details hidden the selected filter is its label alone.
        const QString shown = selectedNameFilter();
        // The details are hidden only when there are allowed types; otherwise the filter's text
        // still has its patterns after the label. Both forms are accepted, and the first match
        // wins.
        for (size_t i = 0; i < m_oChoices.size(); ++i) {
            const QString label = QString::fromStdString(m_oChoices[i].label);
            if (shown == label || shown.startsWith(label + " ("))
                return i;
        }
        return 0;
    }

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder keeps its name as typed, so that the base class gets the folder itself and not
        // a name with a type appended.
        if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
            const std::string typed = files.front().toStdString();
            // The type of the choice shown comes first: a bare name gets it.
            std::vector<std::string> types = m_oTypes;
            // With allowed types {"stl", "obj"} and the "obj" choice shown, the list becomes
            // {"obj", "stl", "obj"}: "model" turns into "model.obj", while "model.stl" already has
            // an allowed type and stays.
            if (!m_oChoices.empty())
                types.insert(types.begin(), m_oChoices[chosenType()].type);
            const std::string completed = withAllowedType(typed, types);
            // Completed before the base class asks about replacing a file, so
            // that it asks about the file that would be written. The base
            // class reads the name field; selectFile leaves a field that has
            // the focus alone.
            auto* nameField = findChild<QLineEdit*>("fileNameEdit");
            if (completed != typed && nameField)
                nameField->setText(QString::fromStdString(completed));
        }
        QFileDialog::accept();
    }

    // The panel's own controls, in rows under the file list of Qt's dialog
    // (its grid, which it builds without native dialogs).
    void addOptions(const std::string& choiceLabel, const std::vector<std::string>& items,
                    size_t shown, const std::string& checkBoxLabel, bool checked) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid)
            return;
        if (!items.empty()) {
            // Read once before anything is added, so that the label and the combo box share one
            // new row. The check box below asks for the count again and so lands under them.
            const int row = grid->rowCount();
            auto* label = new QLabel(QString::fromStdString(choiceLabel), this);
            m_pChoice = new QComboBox(this);
            m_pChoice->setObjectName("optionChoice");
            for (const std::string& item : items)
                m_pChoice->addItem(QString::fromStdString(item));
            // An index too large shows the last item: with 3 items, 7 becomes min(7, 2) = 2. The
            // subtraction cannot wrap, since the list is not empty here.
            m_pChoice->setCurrentIndex(
                static_cast<int>(std::min(shown, static_cast<size_t>(items.size() - 1))));
            label->setBuddy(m_pChoice);
            grid->addWidget(label, row, 0);
            grid->addWidget(m_pChoice, row, 1);
        }
        if (!checkBoxLabel.empty()) {
            m_pCheckBox = new QCheckBox(QString::fromStdString(checkBoxLabel), this);
            m_pCheckBox->setObjectName("optionCheckBox");
            m_pCheckBox->setChecked(checked);
            grid->addWidget(m_pCheckBox, grid->rowCount(), 1);
        }
    }
    // Gives back the caller's value when addOptions made no combo box or nothing is selected in
    // it.
    size_t optionChosen(size_t otherwise) const {
        return m_pChoice && m_pChoice->currentIndex() >= 0
                   ? static_cast<size_t>(m_pChoice->currentIndex())
                   : otherwise;
    }
    bool optionChecked(bool otherwise) const {
        return m_pCheckBox ? m_pCheckBox->isChecked() : otherwise;
    }

private:
    std::vector<SavePanel::TypeChoice> m_oChoices;
    // Both controls stay null unless addOptions makes them; the dialog, as their parent, deletes
    // them.
    QComboBox* m_pChoice = nullptr;
    QCheckBox* m_pCheckBox = nullptr;
};

} // namespace

int OpenPanel::runModal() {
    // Cleared first, so that a cancelled panel does not answer with the paths of an earlier run.
    m_oPaths.clear();
    OpenDialog dialog(*this, m_sDirectory, QObject::tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only this combination picks folders; with both flags set the panel is in a file mode, where
    // OpenDialog::accept checks the types.
    if (m_bCanChooseDirectories && !m_bCanChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(m_bAllowsMultipleSelection ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_oPaths = dialog.chosenPaths();
    // The folder mode above is set without regard to the multiple selection flag, so the limit to
    // one path is applied to the result too.
    if (!m_bAllowsMultipleSelection && m_oPaths.size() > 1)
        m_oPaths.resize(1);
    return 1;
}

int SavePanel::runModal() {
    // The path and the chosen type are reset, but the option values are not: they are what the
    // controls start with.
    m_sPath.clear();
    m_nChosenType = 0;
    SaveDialog dialog(*this, m_sDirectory, QObject::tr("Save"), m_oTypeChoices);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.showChoice(m_nShownType);
    dialog.addOptions(m_sOptionLabel, m_oOptionItems, m_nOptionChosen, m_sCheckBoxLabel,
                      m_bChecked);
    // Comes after the constructor has set the folder, so that the name is proposed in that folder.
    if (!m_sNameField.empty())
        dialog.selectFile(QString::fromStdString(m_sNameField));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const std::vector<std::string> paths = dialog.chosenPaths();
    if (paths.empty())
        return 0;
    m_sPath = paths.front();
    // Taken from the filter shown, not from the ending of the path.
    m_nChosenType = dialog.chosenType();
    // The present values go in as the fallback, so a control that was not shown leaves its member
    // as set. After OK the members hold the user's answers, and a second run of the same panel
    // starts from them.
    m_nOptionChosen = dialog.optionChosen(m_nOptionChosen);
    m_bChecked = dialog.optionChecked(m_bChecked);
    return 1;
}

} // namespace plat
