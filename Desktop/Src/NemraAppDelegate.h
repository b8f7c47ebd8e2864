// The application's delegate: at launch it puts the view controller's OpenGL
// view into the window and starts the frame timer; it runs the Open, Save and
// Save As commands, remembering where the mesh was last saved with Save As
// until another file is opened; and it switches the render mode from the
// five render-mode items, the check mark on the scene's mode. Every open
// goes through the controller's open road, whose outcomes all arrive at
// openDone; every failure is shown in the window.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NemraGLViewController.h"
#include "NemraFolderSteps.h"
#include "NemraFullScreen.h"
#include "NemraHelp.h"
#include "NemraInvertZoom.h"
#include "NemraLaunchOptions.h"
#include "NemraMeasureTool.h"
#include "NemraMenuBinding.h"
#include "NemraCadDetail.h"
#include "NemraMeshInfo.h"
#include "NemraMessages.h"
#include "NemraPreferences.h"
#include "NemraRecentMenu.h"
#include "NemraReloadOnChange.h"
#include "NemraPictureCommands.h"
#include "NemraSavePicture.h"
#include "NemraViewCommands.h"
#include "open/NemraFilePrefetch.h"
#include "PlatformApplication.h"
#include "PlatformFiles.h"
#include "PlatformTimer.h"
#include "PlatformWindow.h"

class NemraAppDelegate : public plat::ApplicationDelegate {
public:
    // The delegate of the application's main window, for applicationMain.
    static std::unique_ptr<plat::ApplicationDelegate> make(plat::Application& application);

    // Finds its outlets, the menu items, in the main window by their names
    // and becomes their action.
    explicit NemraAppDelegate(plat::Application& application);
    ~NemraAppDelegate() override;
    NemraAppDelegate(const NemraAppDelegate&) = delete;
    NemraAppDelegate& operator=(const NemraAppDelegate&) = delete;

    // Builds the controller and its view (the scene and the built-in cube)
    // into the window, starts drawing, then opens the files given at start.
    void applicationDidFinishLaunching() override;

    // The open panel, then the file through openPath.
    void openFile(plat::MenuItem* sender);
    // Saves to the save target, or runs Save As when there is none.
    void saveFile(plat::MenuItem* sender);
    // The save panel; the chosen path becomes the save target and is saved.
    void saveAsFile(plat::MenuItem* sender);
    // Switches to the sender's render mode; a mode that cannot be drawn is
    // reported. The check mark goes where the scene's mode then is.
    void renderMode(plat::MenuItem* sender);

    // The road of every file the user opens: the type from the file's name,
    // the whole file read, the open road's request, and a message for
    // whatever went wrong; what is shown stays when the file cannot be shown.
    void openPath(const std::string& path);
    // The same road for a reload of the file on screen: the render mode, turn
    // and zoom stay, and whatever goes wrong is said in the status line (no
    // message box), the last good picture staying on screen.
    void reloadPath(const std::string& path);

    // The version of the entry's file that was seen, from the cache folder;
    // the title says when it was seen. Not watched, and not an entry of
    // Open Recent of its own.
    void openKeptVersion(const NemraRecentEntry& entry);

    // The file shown, read again: the render mode, turn and zoom stay, as in
    // a reload on change. Nothing while the built-in cube is shown.
    void reload(plat::MenuItem* sender);
    // Turns Reload on Change on and off; the sender's check mark follows.
    void reloadOnChange(plat::MenuItem* sender);
    const NemraReloadOnChange& reloadWatch() const { return *m_oReload; }

    // The save target: empty until the first confirmed Save As, and again
    // after an Open (not a reload), for the file there holds another model.
    const std::string& saveFile() const { return m_sSaveFile; }
    plat::Window& window() const { return m_rWindow; }
    NemraGLViewController* viewController() const { return m_oViewController.get(); }
    NemraMeshInfo* meshInfo() const { return m_oMeshInfo.get(); }
    NemraMeasureTool* measureTool() const { return m_oMeasure.get(); }

private:
    struct ModeItem {
        NemraMenuBinding m_oItem;
        const char* m_sName;
    };

    // The item of the name, its action the delegate's function.
    NemraMenuBinding bind(const char* itemName, void (NemraAppDelegate::*action)(plat::MenuItem*));
    // The check mark on the item of the scene's render mode, none for None.
    void checkMode();
    void show(const NemraMessage& message);
    void takeScreenshotWhenDrawn();
    // The open road's request and its hand-over; the road decides how long
    // the window waits and when the busy indicator shows.
    // keep: the version is kept in the cache folder for Open Recent.
    void openPath(const std::string& path, NemraOpenKind kind, bool keep = true);
    // The request for the file: its type, and its bytes read whole (the
    // launch's first file from the read-ahead); a refused type is not read.
    NemraOpenRequest openRequest(const std::string& path, NemraOpenKind kind, bool keep = true);
    // The file on screen as the user knows it: a kept version's own file.
    const std::string& shownOriginal() const;
    // The one place every open's outcome arrives: title, check mark, save
    // target, watch, status line and message.
    void openDone(const NemraOpenOutcome& outcome);
    std::optional<NemraMessage> problemOf(const NemraOpenOutcome& outcome) const;
    // The launch files that could not be opened, in one message.
    void showLaunchProblems();
    void showSceneSummary();
    // Reload only while a file is shown; Save and Save As only while the
    // mesh holds something to write.
    void enableFileItems();

    plat::Application& m_rApplication;
    plat::Window& m_rWindow;
    std::string m_sSaveFile;
    // The file shown, empty for the built-in cube; Save As proposes its name.
    std::string m_sShownFile;
    // Why the mesh shown has no copy in the cache folder; empty when it has.
    std::string m_sCopyNote;
    // For the status line while that mesh is shown: it was read as another
    // type than its name says (readAsNote).
    std::string m_sReadNote;
    // Where the last save went, for Save As to start in.
    std::string m_sSaveFolder;
    size_t m_iLaunchFilesLeft = 0;
    std::vector<NemraMessage> m_oLaunchProblems;
    // The STL form Save As chose for m_sSaveFile, kept for Save.
    bool m_bSaveBinaryStl = false;
    std::unique_ptr<NemraGLViewController> m_oViewController;
    // The Mesh Info panel, Units and Show Problems, over the controller.
    std::unique_ptr<NemraMeshInfo> m_oMeshInfo;
    std::unique_ptr<NemraMeasureTool> m_oMeasure;
    // File ▸ Save Picture…, over the controller.
    std::unique_ptr<NemraSavePicture> m_oSavePicture;
    // View ▸ Invert Zoom, over the controller.
    std::unique_ptr<NemraInvertZoom> m_oInvertZoom;
    // The Help menu.
    std::unique_ptr<NemraHelp> m_oHelp;
    // In the order Box, Points, Wire, Flat, Smooth.
    std::vector<ModeItem> m_oModeItems;
    // Open and Quit.
    std::vector<NemraMenuBinding> m_oFileItems;
    NemraMenuBinding m_oReloadItem;
    NemraMenuBinding m_oSaveItem;
    NemraMenuBinding m_oSaveAsItem;
    NemraLaunchOptions m_oLaunchOptions;
    std::unique_ptr<plat::Timer> m_oScreenshotTimer;
    int m_iScreenshotTries = 0;
    // Frames presented when the last open was handed on.
    unsigned long long m_ullFramesAtOpen = 0;
    // Its check mark says whether a newly opened file is watched.
    NemraMenuBinding m_oReloadOnChangeItem;
    // Goes before the controller, whose opens it asks for.
    std::unique_ptr<NemraReloadOnChange> m_oReload;
    // The View menu and the Render menu's drawing options.
    std::unique_ptr<NemraViewCommands> m_oViewCommands;
    // The View menu's Point Size.
    std::unique_ptr<NemraPictureCommands> m_oPictureCommands;
    // View ▸ CAD Detail; made with the delegate, so that the launch's files
    // are read at the detail remembered.
    std::unique_ptr<NemraCadDetail> m_oCadDetail;
    // The first file of the launch, read while the window is being made.
    std::unique_ptr<NemraFilePrefetch> m_oPrefetch;
    // Open Recent, Clear Cache and the cache folder's bound; Preferences.
    std::unique_ptr<NemraRecentMenu> m_oRecent;
    std::unique_ptr<NemraPreferences> m_oPreferences;
    std::unique_ptr<NemraFullScreen> m_oFullScreen;
    std::unique_ptr<NemraFolderSteps> m_oFolderSteps;
    // What each file was like when read for an open, by path, until its
    // outcome comes.
    std::map<std::string, plat::FileFacts> m_oReadFacts;
    // The kept version being opened, held from before it is read, and the
    // one on screen.
    std::optional<NemraRecentEntry> m_oOpeningKept;
    std::shared_ptr<NFileHold> m_oOpeningKeptHold;
    std::optional<NemraRecentEntry> m_oShownKept;
};
