#pragma once

// Thrown inside one call chain when the user cancels an operation; whoever catches it says nothing.
class VeskCancelException
{
};
