/*
 * Builds two application-modal Qt dialogs and blocks in each one's own event loop until the user
 * answers. Both take the active window as parent, if there is one. The panel turns its stored rows
 * into input widgets, runs, and on OK copies the widgets' values back into the same rows. A caller
 * therefore adds rows first, runs the panel, and reads the rows afterwards.
 */
#include "PlatformDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace plat {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Rows hold long long but Qt's boxes take int: a value out of range is pinned to the nearest limit
// instead of wrapping, so 3000000000 becomes 2147483647.
int clampedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

bool confirm(const std::string& text, const std::string& detail, const std::string& confirmLabel) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString("Nemra"),
                    q(text), QMessageBox::NoButton, parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (!detail.empty())
        box.setInformativeText(q(detail));
    QPushButton* yes = box.addButton(q(confirmLabel), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so a stray Enter or Escape does not
    // confirm.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}

int PreferencesPanel::runModal() {
    // The dialog lives on the stack and owns the widgets made below through Qt's parent links,
    // which is why nothing here is deleted by hand.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("preferencesPanel");
    dialog.setWindowTitle(QObject::tr("Preferences"));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Runs parallel to m_oRows: each pass adds exactly one field, so fields[i] belongs to row i
    // when the values are read back.
    std::vector<QWidget*> fields;
    for (const Row& row : m_oRows) {
        QWidget* field = nullptr;
        if (!row.choices.empty()) {
            auto* box = new QComboBox(&dialog);
            for (const std::string& choice : row.choices)
                box->addItem(q(choice));
            box->setCurrentIndex(clampedInt(row.value));
            field = box;
        } else {
            auto* spin = new QSpinBox(&dialog);
            // The range must come before the value, since setValue clamps to the range in force:
            // with the default 0 to 99, a value of 500 would become 99.
            spin->setRange(clampedInt(row.minimum), clampedInt(row.maximum));
            spin->setValue(clampedInt(row.value));
            if (!row.unit.empty())
                spin->setSuffix(" " + q(row.unit));
            field = spin;
        }
        field->setObjectName(q(row.key));
        fields.push_back(field);
        if (row.note.empty()) {
            form->addRow(q(row.label), field);
        } else {
            auto* cell = new QWidget(&dialog);
            auto* stack = new QVBoxLayout(cell);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->addWidget(field);
            auto* note = new QLabel(q(row.note), cell);
            note->setWordWrap(true);
            note->setEnabled(false);
            stack->addWidget(note);
            form->addRow(q(row.label), cell);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Anything but OK leaves the rows as they were.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    for (size_t i = 0; i < m_oRows.size(); ++i) {
        if (auto* box = qobject_cast<QComboBox*>(fields[i]))
            m_oRows[i].value = box->currentIndex();
        else if (auto* spin = qobject_cast<QSpinBox*>(fields[i]))
            m_oRows[i].value = spin->value();
    }
    return 1;
}

} // namespace plat
