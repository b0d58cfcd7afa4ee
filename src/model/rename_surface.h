#pragma once

namespace glimra {

// Where the inline rename field shows: over the file name in the window's top
// row, or in the information row at the bottom.
enum class RenameSurface { titleBar, infoBar };

}  // namespace glimra
