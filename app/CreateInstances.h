#pragma once

class TApplication;

// The program's five instances for the whole run, in their order: the data
// module, the frame, then the address list, the article list and the article
// detail window inside the frame.
void CreateInstances(TApplication &application);
