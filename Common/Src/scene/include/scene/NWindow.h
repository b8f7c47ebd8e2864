// The scene: one camera, one drawable mesh object and the global OpenGL
// state, driven by the shell through the operations below. Every operation
// needs a current OpenGL context. Every change to what the picture shows
// goes through one of them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <vcg/space/point2.h>

#include "facts/NMeshFactsJob.h"
#include "scene/NCamera.h"
#include "scene/NObject.h"
#include "scene/NStandIn.h"

class NSplitDraw;

class NWindow {
public:
    // How much of the view's smaller side a framed mesh fills, and how little
    // of it the furthest zoom leaves.
    static constexpr float kFramedFill = 0.8f;
    static constexpr float kSmallestFill = 0.02f;

    // Sets the global OpenGL state: depth test, lighting with light 0 and
    // the key and fill lights beside it, both sides of faces lit, colour
    // material, opaque black clear colour.
    NWindow();

    ~NWindow();
    NWindow(const NWindow&) = delete;
    NWindow& operator=(const NWindow&) = delete;

    // Sizes the view in pixels. A size with a zero component keeps the
    // previous viewport and projection.
    void reshape(const vcg::Point2i& size);

    // Clears and draws one frame; the caller presents it. Uses only the
    // prepared arrays: no allocation, no walk over the mesh (while moving,
    // the stand-in's arrays for a mode are made at its first frame in it).
    // The picture is then current: needsDisplay() is false until the next
    // change.
    void drawFrame();

    // Whether anything drawn changed since the last frame: every operation
    // below that changes the picture sets it, and so does the shell when the
    // window system lost the view's pixels. A new scene needs its first frame.
    bool needsDisplay() const { return m_bNeedsDisplay; }
    void setNeedsDisplay() {
        m_bNeedsDisplay = true;
        if (m_oDisplayRequest)
            m_oDisplayRequest();
    }
    // Called each time the flag is set, so that the shell can ask for a frame
    // then instead of polling the flag; the shell coalesces the calls.
    void setDisplayRequest(std::function<void()> request) {
        m_oDisplayRequest = std::move(request);
    }

    // The view is moving (drag, wheel): the frames drawn meanwhile may show
    // the stand-in where one is wanted and made (NStandIn). Told it stopped,
    // the scene asks for the full picture when the last frame was the
    // stand-in's.
    void setViewMoving(bool moving);
    bool isViewMoving() const { return m_bViewMoving; }
    // The last frame drew the stand-in instead of the mesh.
    bool drewStandIn() const { return m_bDrewStandIn; }
    // The stand-in is made only where wanted (the viewer's scene).
    NStandIn& standIn() { return m_oStandIn; }
    // The full draw of a mesh of at least shares x fewestPerShare faces is
    // split over that many threads on the software rasteriser (NSplitDraw;
    // the same picture); fewer than two shares draw on the calling thread
    // alone. The scene starts with defaultDrawShares().
    void setDrawShares(int shares, size_t fewestPerShare);
    int drawShares() const;
    // How many frames drew the object split.
    size_t splitDraws() const;
    // Half the machine's cores, from 2 to 8.
    static int defaultDrawShares();

    // Moves the object along z by delta * m_fScale / 250, towards the eye for
    // a positive delta; it stops before its nearest point reaches the eye's
    // near plane, and when it fills kSmallestFill of the view.
    void zoom(float delta);
    // zoom about a point of the view (drawing-surface pixels, origin at the
    // lower left): the object also moves across the view, along the line of
    // sight through the point, so that what the picture shows there stays
    // there, in either projection.
    void zoomAt(float delta, const vcg::Point2f& pixel);
    // The point of the surface under the pixel becomes the middle of turning
    // and comes to the middle of the view, as far from the eye as it was;
    // where no face is under the pixel, the middle of the bounding box does.
    // False, and nothing changed, before a mesh was framed.
    bool centreOn(const vcg::Point2i& pixel);
    // Turns the object by a degrees about x and b degrees about y.
    void move(float a, float b);
    // Moves the object in the view plane by the pixels given (x to the
    // right, y up), so that its middle follows the cursor.
    void pan(float dx, float dy);

    // The start view again: no turn, zoom or pan, the mesh framed.
    void resetView();
    // The preset view (ViewPreset) for the up axis, framed, with no turn,
    // zoom or pan.
    void showPresetView(int preset);
    // The model's up axis (NUpAxis; +z at the start), for the preset views
    // and Reset View; the preset last shown is shown again for it.
    void setUpAxis(int up);
    int upAxis() const { return m_eUpAxis; }
    // The axes indicator in the lower left corner, turned with the model
    // (off at the start; the viewer turns it on).
    void setShowAxes(bool on);
    bool showsAxes() const { return m_bShowAxes; }
    // Orthographic or perspective projection, each framed alike.
    void setOrthographic(bool on);
    bool isOrthographic() const { return m_oCamera.m_bOrthographic; }
    // The edges of the faces drawn over Flat and Smooth. Returns NStatusOk
    // or NStatusOutOfMemory (the edges are then not drawn).
    int setShowEdges(bool on);
    // The file's own colours (of its faces, else of its vertices) drawn in
    // Points, Flat and Smooth instead of orange; on for every shown mesh that
    // has them, off for the others.
    // Turned on for a mesh without colours it stays off. Returns NStatusOk
    // or NStatusOutOfMemory (orange is then drawn).
    int setFileColours(bool on);
    bool showsFileColours() const { return m_oObject.showsFileColours(); }
    // Light 0 alone, shining along the view, without the key and fill
    // lights that model the shape.
    void setHeadlightOnly(bool on);
    bool isHeadlightOnly() const { return m_bHeadlightOnly; }
    // Back faces lit as front faces are (on from the start); off, a face
    // seen from behind gets only the ambient light.
    void setLightBothSides(bool on);
    bool lightsBothSides() const { return m_bLightBothSides; }
    // The size of Points' points in pixels, kept within what may be asked
    // (1 to 20); 0, as at the start, lets the view choose: as large as the
    // points' share of the mesh's extent on the screen (from 1 to 12), so that
    // a sparse cloud fills its outline and a dense one draws single pixels.
    void setPointSize(float pixels);
    // The colour the picture is cleared to (NBackground; black at the start).
    void setBackground(int background);
    int background() const { return m_eBackground; }
    float pointSizeAsked() const { return m_fPointSize; }
    // The pixels of the drawing for each pixel of the view (1 on the
    // screen; 2 for a picture saved at twice the view's size): points and
    // lines grow with the picture, as the faces do.
    void setPixelScale(float scale) { m_fPixelScale = scale > 0.0f ? scale : 1.0f; }
    float pixelScale() const { return m_fPixelScale; }
    // The size the next frame draws points with.
    float pointSize() const;

    // Rebuilds the arrays for the mode, for the current mesh only. Returns
    // NStatusOk, or NStatusOutOfMemory (the mode is then None).
    int renderMeshMode(int code);

    // Loads a mesh file, builds its arrays in the default mode (Points for a
    // mesh of vertices and no faces) and frames it.
    // Returns the load's status, or the failure to build the arrays. After a
    // failed load the scene holds an empty mesh.
    int openMesh(const char* path);

    // Shows a mesh loaded elsewhere (loadMesh, perhaps on another thread) as
    // openMesh shows the file it loads: the mesh is exchanged with the scene's
    // own in one step, then the arrays are built and the view framed. They
    // are built once, in the mode given (a reload keeps its own), else in
    // the default mode (Points for a point cloud). loadStatus is what
    // loadMesh returned; a failed load leaves the scene empty, as openMesh
    // does. The caller's mesh ends up holding the scene's previous mesh.
    // Returns the status openMesh would.
    int openLoadedMesh(Nemra& mesh, int loadStatus, std::optional<int> mode = std::nullopt);

    // Writes the mesh, its type chosen by the path's ending (and the STL form
    // by stl); returns the save's status.
    int saveMeshToPath(const char* path, NStlForm stl = NStlForm::Ascii) const;

    // With true, every mesh shown from now on (and the current one) has its
    // facts computed on a worker thread; false forgets them.
    void setMeshFactsWanted(bool wanted);
    // Takes the worker's facts into the scene once they are there: true when
    // that happened now (the picture then changes if problems are shown).
    bool refreshMeshFacts();
    // A worker computes facts the scene has not taken yet.
    bool isComputingMeshFacts() const;
    // The facts of the mesh shown, once taken, or null (still computed, not
    // wanted, or the mesh is empty after a failed load).
    const NMeshFacts* meshFacts() const;
    // The problem edges found with the facts, or null as meshFacts.
    const NMeshProblems* meshProblems() const;
    // Draws the boundary edges (cyan) and non-manifold edges (magenta) of
    // the facts taken over the mesh, through it, in every mode.
    void setShowProblems(bool shown);
    bool showsProblems() const { return m_bShowProblems; }

    // The point of the mesh's surface under the pixel (device pixels, origin
    // at the view's lower left), in the mesh's coordinates: a frame is drawn
    // (not presented) and its depth read back and unprojected through the
    // matrices it was drawn with, whatever the camera. False where no face
    // is under the pixel, and in the modes that draw none (Box, None).
    bool pickSurfacePoint(const vcg::Point2i& pixel, vcg::Point3f& point);
    // Adds the surface point under the pixel to the measure; a third point
    // starts a new measure. False, and nothing changed, off the surface.
    bool addMeasurePoint(const vcg::Point2i& pixel);
    // Ends the measure: no points.
    void clearMeasure();
    // The measure's points as they were before (none, one or two), given
    // back: a click taken back.
    void setMeasurePoints(std::vector<vcg::Point3f> points);
    // The measure's points (none, one or two), in the mesh's coordinates;
    // drawn over the mesh with the line between them. A new mesh clears them.
    const std::vector<vcg::Point3f>& measurePoints() const { return m_oMeasure; }

    // True for the types "stl", "obj", "ply", "off" and "3mf" in any letter case.
    bool canOpenMeshType(const char* type) const;

    // What the scene shows, for the shell: the live faces and vertices, the
    // bounding box (empty for an empty mesh), the render mode's code and
    // whether the file gave colours.
    int faceCount() const { return m_oObject.m_oMesh.fn; }
    int vertexCount() const { return m_oObject.m_oMesh.vn; }
    // The length of the file's own unit in millimetres; 0 when it names none.
    double fileUnitMillimetres() const { return m_oObject.m_oMesh.fileUnitMillimetres; }
    const vcg::Box3f& boundingBox() const { return m_oObject.m_oMesh.bbox; }
    int renderMode() const { return m_oObject.m_eRenderMode; }
    // Whether the mesh has colours of its own to draw, shown or not.
    bool hasFileColours() const { return m_oObject.m_oMesh.hasFileColours(); }
    // The NUndrawn bits of what the file holds and is not drawn.
    unsigned undrawnParts() const { return m_oObject.m_oMesh.undrawn; }

    int m_eDefaultRenderMode;
    NCamera m_oCamera;
    NObject m_oObject;
    // The largest extent of the mesh's bounding box: the zoom step's unit.
    float m_fScale;
    // From the eye to the middle of the mesh when framed (0 before the first
    // mesh that can be framed), and the furthest the zoom goes.
    float m_fFramedDistance;
    float m_fFarthestDistance;

private:
    // Every change of the mesh waits until the facts' worker has let it go.
    void releaseMeshForChange();
    // Builds the arrays of the newly loaded mesh (in the mode given, else the
    // default one) and frames it.
    int showLoadedMesh(int loadStatus, std::optional<int> mode = std::nullopt);
    // Puts the eye at the framed distance for the preset view; false (and
    // nothing changed) for a mesh that cannot be framed.
    bool frameView();
    // The distance from the eye at which the box, in the preset view's
    // orientation, fills the fraction of the view's smaller side.
    float distanceForFill(float fraction) const;
    // The nearest and furthest depth of the turned box about its middle
    // (towards the eye positive).
    void depthRange(float& front, float& back) const;
    // The object's offset along z where the zoom stops: its nearest point
    // a little in front of the eye, and the smallest picture.
    float innermostOffset() const;
    float outermostOffset() const;
    // Clip planes around the turned box where it is now.
    void fitClipPlanes();
    // The middle of the box along z: m_oPos places the middle of turning,
    // which is the middle of the box unless the user chose another.
    float middleZ() const;
    float eyeToMiddle() const { return m_fFramedDistance - middleZ(); }
    // How far away the pixels' sizes are taken: the middle of the box, or
    // where the orthographic view shows what the perspective shows.
    float sightDepth() const;
    // The middle of turning put back at the middle of the box, the picture
    // kept.
    void unsetPivot();
    // The size of a pixel where the middle of the object is; 0 before the
    // view and the mesh have a size.
    float pixelAtMiddle() const;
    // Where the orthographic view shows what the perspective shows.
    float orthographicDistance() const;

    // Draws the problem edges with the object's placement.
    void drawProblems();
    // Draws the measure's points and line with the object's placement.
    void drawMeasure();

    // The front of the framed box, from its middle.
    float m_fFramedFront;
    bool m_bLightBothSides;
    bool m_bHeadlightOnly = false;
    float m_fPointSize = 0.0f;
    float m_fPixelScale = 1.0f;
    int m_eBackground = 0; // NBackgroundBlack
    int m_eUpAxis = 0;     // NUpZ
    int m_ePreset = 1;     // ViewTop, the start view
    bool m_bShowAxes = false;
    bool m_bNeedsDisplay = true;
    std::function<void()> m_oDisplayRequest;
    bool m_bMeshFactsWanted = false;
    bool m_bMeshFactsTaken = false;
    bool m_bShowProblems = false;
    std::vector<vcg::Point3f> m_oMeasure;
    // After the object: stopped before the mesh it reads goes.
    NMeshFactsJob m_oFactsJob;
    bool m_bViewMoving = false;
    bool m_bDrewStandIn = false;
    // After the object too, for the same reason.
    NStandIn m_oStandIn;
    std::unique_ptr<NSplitDraw> m_pSplit;
};
