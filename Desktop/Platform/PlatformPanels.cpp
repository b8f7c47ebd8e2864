#include "PlatformPanels.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "PlatformFileTypes.h"

namespace plat {

namespace {

class PanelDialog : public QFileDialog {
public:
    PanelDialog(const FilePanel& panel, const std::string& directory, const QString& title)
        : QFileDialog(QApplication::activeWindow(), title), m_oTypes(panel.allowedFileTypes()) {
        setOption(QFileDialog::DontUseNativeDialog);
        setWindowModality(Qt::ApplicationModal);
        if (!directory.empty())
            setDirectory(QString::fromStdString(directory));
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
    std::vector<std::string> m_oTypes;
};

class OpenDialog : public PanelDialog {
public:
    using PanelDialog::PanelDialog;

    void accept() override {
        // The filter only hides files: a typed name must pass the same rule.
        if (fileMode() != QFileDialog::Directory) {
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
        const QStringList filters = nameFilters();
        if (index < m_oChoices.size() && index < static_cast<size_t>(filters.size()))
            selectNameFilter(filters[static_cast<qsizetype>(index)]);
    }

    // The index of the choice shown; 0 without choices.
    size_t chosenType() const {
        // With the details hidden the selected filter is its label alone.
        const QString shown = selectedNameFilter();
        for (size_t i = 0; i < m_oChoices.size(); ++i) {
            const QString label = QString::fromStdString(m_oChoices[i].label);
            if (shown == label || shown.startsWith(label + " ("))
                return i;
        }
        return 0;
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
            const std::string typed = files.front().toStdString();
            // The type of the choice shown comes first: a bare name gets it.
            std::vector<std::string> types = m_oTypes;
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

private:
    std::vector<SavePanel::TypeChoice> m_oChoices;
};

} // namespace

int OpenPanel::runModal() {
    m_oPaths.clear();
    OpenDialog dialog(*this, m_sDirectory, QObject::tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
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
    if (!m_bAllowsMultipleSelection && m_oPaths.size() > 1)
        m_oPaths.resize(1);
    return 1;
}

int SavePanel::runModal() {
    m_sPath.clear();
    m_nChosenType = 0;
    SaveDialog dialog(*this, m_sDirectory, QObject::tr("Save"), m_oTypeChoices);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.showChoice(m_nShownType);
    if (!m_sNameField.empty())
        dialog.selectFile(QString::fromStdString(m_sNameField));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const std::vector<std::string> paths = dialog.chosenPaths();
    if (paths.empty())
        return 0;
    m_sPath = paths.front();
    m_nChosenType = dialog.chosenType();
    return 1;
}

} // namespace plat
