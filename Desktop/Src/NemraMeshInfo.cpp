/*
 * Turns the scene's mesh facts into rows of text for the side panel and keeps them current. The
 * two toggles, the choice of a unit and a change of mesh all end in refresh(), which writes what
 * the scene has so far and starts a poll timer while the facts are being computed. The timer calls
 * refresh() again until the computing ends. With no scene, or with both the panel and the problems
 * off, refresh() stops the timer and leaves the panel as it is.
 */
#include "NemraMeshInfo.h"

#include "PlatformSettings.h"

namespace {

// Indexed by NUnit: chooseUnit() casts the position of the clicked item to the enum, so another
// order here would select the wrong unit.
const char* const kUnitItems[NUnitCount] = {
    "unitMillimetresMenuItem",
    "unitCentimetresMenuItem",
    "unitMetresMenuItem",
    "unitInchesMenuItem",
};

std::string yesNo(bool b) {
    return b ? "Yes" : "No";
}

std::string point(const vcg::Point3d& p, NUnit unit) {
    return formatNumber(p[0]) + ", " + formatNumber(p[1]) + ", " + formatNumber(p[2]) + " " +
           unitInfo(unit).symbol;
}

} // namespace

std::vector<std::pair<std::string, std::string>> meshInfoRows(const NMeshFacts& f, NUnit unit,
                                                              bool fileUnit) {
    // With 0 faces and 500 vertices the Faces row reads "none (a point cloud)"; with 0 of both it
    // reads "0".
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Vertices", std::to_string(f.vertices)},
        {"Faces",
         f.faces == 0 && f.vertices > 0 ? "none (a point cloud)" : std::to_string(f.faces)},
        {"Degenerate faces dropped", std::to_string(f.droppedFaces)},
    };
    // A null vcg box has its min above its max, so the subtraction below would give negative
    // sizes. The list ends here with four rows.
    if (f.box.IsNull()) {
        rows.push_back({"Size", "none (no vertices)"});
        return rows;
    }
    const vcg::Point3d d = f.box.max - f.box.min;
    // The file's own unit holds whatever View > Units says.
    rows.push_back({"Unit", std::string(unitInfo(unit).name) +
                                (fileUnit ? ", the file's own" : ", as chosen")});
    rows.push_back({"Size", formatSize(d[0], d[1], d[2], unit)});
    rows.push_back({"Box from", point(f.box.min, unit)});
    rows.push_back({"Box to", point(f.box.max, unit)});
    // A point cloud has no surface to measure or mend.
    if (f.faces == 0)
        return rows;
    rows.push_back({"Area", formatQuantity(f.area, unit, 2)});
    // An enclosed volume has a meaning only where the surface has no gaps and its faces agree in
    // winding, so both are asked for. The inner condition is in brackets, so "(inside out)" is
    // added to a number and not to the "none" text.
    rows.push_back({"Volume", f.closed() && f.oriented ? formatQuantity(f.volume, unit, 3) +
                                                             (f.insideOut() ? " (inside out)" : "")
                                                       : "none (not a closed, oriented surface)"});
    rows.push_back({"Components", std::to_string(f.components)});
    rows.push_back({"Boundary edges", std::to_string(f.boundaryEdges)});
    rows.push_back({"Non-manifold edges", std::to_string(f.nonManifoldEdges)});
    rows.push_back({"Non-manifold vertices", std::to_string(f.nonManifoldVertices)});
    rows.push_back({"Coherently oriented", yesNo(f.oriented)});
    rows.push_back({"Closed", yesNo(f.closed())});
    // Closed and oriented, but wound inwards: shown lit all the same, yet a
    // slicer or a boolean reads it as a hole. Said so that it can be mended.
    rows.push_back({"Inside out", f.insideOut()
                                      ? "Yes: every face points inwards (its volume is negative). "
                                        "Reverse the faces (flip normals) in the program that made "
                                        "the file, or a slicer may read it as a hole."
                                      : "No"});
    return rows;
}

NemraMeshInfo::NemraMeshInfo(plat::Window& window, NemraCGLViewController& controller)
    : m_rWindow(window), m_rController(controller),
      m_oMeshInfoItem(window, "meshInfoMenuItem",
                      [this](plat::MenuItem& item) { toggleMeshInfo(&item); }),
      m_oProblemsItem(window, "showProblemsMenuItem",
                      [this](plat::MenuItem& item) { toggleProblems(&item); }) {
    // Filled before setUnit() below, which indexes one binding for each unit. The lambdas capture
    // this and not their binding, so they stay valid when the vector grows and moves the bindings.
    for (const char* name : kUnitItems)
        m_oUnitItems.emplace_back(window, name,
                                  [this](plat::MenuItem& item) { chooseUnit(&item); });
    // The default is both the starting value and the key asked for when nothing is stored, so a
    // first run selects it. setUnit() doesn't write the setting; chooseUnit() does.
    NUnit stored = kDefaultUnit;
    unitFromKey(plat::storedSetting(kUnitSetting, unitInfo(kDefaultUnit).key), stored);
    setUnit(stored);
}

// The timer's callback captures this, so it is stopped before the members go.
NemraMeshInfo::~NemraMeshInfo() {
    // The window outlives the panel: its items let it go with their bindings.
    if (m_oPollTimer)
        m_oPollTimer->invalidate();
}

void NemraMeshInfo::meshChanged() {
    refresh();
}

void NemraMeshInfo::toggleMeshInfo(plat::MenuItem* sender) {
    // The window holds the shown state, so the new value is worked out before showSidePanel()
    // changes it.
    const bool shown = !isShown();
    m_rWindow.showSidePanel(shown);
    if (sender)
        sender->setState(shown ? 1 : 0);
    // Comes after showSidePanel(), because updateWanted() reads isShown() back from the window.
    updateWanted();
}

void NemraMeshInfo::toggleProblems(plat::MenuItem* sender) {
    m_bProblems = !m_bProblems;
    if (sender)
        sender->setState(m_bProblems ? 1 : 0);
    // Without a scene the choice is kept in m_bProblems and the check mark, but nothing here
    // passes it on later.
    if (NWindow* scene = m_rController.renderWindow())
        scene->setShowProblems(m_bProblems);
    updateWanted();
}

void NemraMeshInfo::chooseUnit(plat::MenuItem* sender) {
    // A null sender is ruled out first: a unit whose menu item is missing has a null item() too,
    // and the two would compare equal.
    for (int u = 0; u < NUnitCount; ++u)
        if (sender && sender == m_oUnitItems[u].item()) {
            setUnit(static_cast<NUnit>(u));
            plat::storeSetting(kUnitSetting, unitInfo(m_eUnit).key);
        }
}

void NemraMeshInfo::setUnit(NUnit unit) {
    m_eUnit = unit;
    // Goes over all the items, not just the chosen one, so that the previous check mark goes off:
    // unit 2 gives 0, 0, 1, 0.
    for (int u = 0; u < NUnitCount; ++u)
        if (plat::MenuItem* item = m_oUnitItems[u].item())
            item->setState(u == unit ? 1 : 0);
    refresh();
}

void NemraMeshInfo::updateWanted() {
    if (NWindow* scene = m_rController.renderWindow())
        scene->setMeshFactsWanted(isShown() || m_bProblems);
    refresh();
}

void NemraMeshInfo::refresh() {
    NWindow* scene = m_rController.renderWindow();
    if (!scene || !(isShown() || m_bProblems)) {
        if (m_oPollTimer)
            m_oPollTimer->invalidate();
        return;
    }
    scene->refreshMeshFacts();
    // Read once, so that the panel's text and the timer below follow the same answer.
    const bool computing = scene->isComputingMeshFacts();
    // The order of the cases matters: facts that are there win over "computing", and an empty mesh
    // is told apart before the last case, which takes a mesh with vertices, no facts and no
    // computing as out of memory.
    if (const NMeshFacts* facts = scene->meshFacts())
        m_rWindow.setSidePanel(
            "Mesh Info", meshInfoRows(*facts, shownUnit(scene->fileUnitMillimetres(), m_eUnit),
                                      namesUnit(scene->fileUnitMillimetres())));
    else if (computing)
        m_rWindow.setSidePanel("Mesh Info", {{"Computing", "the facts of the mesh\u2026"}});
    else if (scene->vertexCount() == 0)
        m_rWindow.setSidePanel("Mesh Info", {{"Vertices", "none"}, {"Faces", "none"}});
    else
        m_rWindow.setSidePanel("Mesh Info", {{"Facts", "not computed: out of memory"}});
    // A new timer is made only when there is no valid one, so calls from the menu during a
    // computation don't start a second. One that was invalidated earlier is replaced.
    if (!computing && m_oPollTimer)
        m_oPollTimer->invalidate();
    else if (computing && (!m_oPollTimer || !m_oPollTimer->isValid()))
        m_oPollTimer = plat::Timer::scheduledTimer(kPollInterval, [this] { refresh(); });
}
