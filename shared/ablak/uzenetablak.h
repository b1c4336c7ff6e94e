#pragma once
// The real message boxes behind the message seam of shared/uzenet.h; each program installs them at start.
void UzenetAblakokBeallit();
