#pragma once

// The attract demo replay's launcher. Until the replay exists it shows nothing and ends at once
// with 0, so that the attract pass goes on to the title.
int SeqAttractDemo();
