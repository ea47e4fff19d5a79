#pragma once

// The drag format of the project explorer's rows. The drag's text is the element as the solution
// file writes it, which is no text for a document: an editor a row is dropped on inserts none of
// it. A file row carries its file as a url as well, and that the editor opens.
inline constexpr char projectItemFormat[] = "x-tellwyn/tellwyn-project-item";
