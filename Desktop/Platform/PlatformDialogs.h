// Small modal dialogs over the active window: a question to confirm, and the
// Preferences panel, made of rows. runModal() answers 1 for the OK button, 0
// otherwise, as the file panels do.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Asks the question with a button that does it (its label, say "Clear
// Cache") and Cancel, Cancel being the default; true when confirmed.
bool confirm(const std::string& text, const std::string& detail, const std::string& confirmLabel);

class PreferencesPanel {
public:
    // One setting: a whole number between its bounds, with its unit after
    // the field, or, with choices, one of them (value is the index).
    struct Row {
        std::string key; // the field's name, for whoever drives the panel
        std::string label;
        std::string unit;
        long long minimum = 0;
        long long maximum = 0;
        long long value = 0;
        std::vector<std::string> choices;
        // A line under the field that says what it does; may be empty.
        std::string note;
    };

    void addRow(Row row) { m_oRows.push_back(std::move(row)); }
    // After OK, the values as the user left them.
    const std::vector<Row>& rows() const { return m_oRows; }

    int runModal();

private:
    std::vector<Row> m_oRows;
};

} // namespace plat
