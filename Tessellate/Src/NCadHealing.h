// The kernel's healing of the shapes it reads (ShapeFix, run by the STEP and
// IGES readers as they transfer a file), as it would run by default, less
// one step where that step costs a face of many wires the square of their
// count: the search for crossings between edges of a wire that are not
// neighbours, which walks the whole face once for every wire it looks at.
// It is skipped for a shape whose faces hold more wires than
// kCadWiresForCrossings; the rest of the healing runs as it did.
#pragma once

// Past this many wires on one face, the crossings of a wire's edges that are
// not neighbours are not looked for.
constexpr int kCadWiresForCrossings = 64;

// Makes every read after it heal so; called once, before the first read.
void useCadHealing();
