#pragma once

// The user's Cancel in a nested question: abandons the whole command that asked. The close handler
// keeps the window open on it; the event loop drops it silently.
class VeskCancelException
{
};
