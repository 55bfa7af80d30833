#pragma once

class clFiber;

// The loading wait of the screens before a race: while the file cache still has queued files,
// the calling sequence gives up max(count / 2, 1) frames (count / 2 rounded toward zero) and then
// reads the count again, so the frame loop goes on servicing the cabinet while the loader thread
// reads. There is no time-out: files that cannot be read leave the queue as failed entries.
// Returns the frames given up; 0 at once when there is no file cache. Only the sequence itself
// may call it.
int WaitFileCacheLoad(clFiber& self);
