// The computer heroes' choices: what a computer side's hero takes when an
// offer is made to it.
#pragma once

struct SageOffer;

// A computer side's hero met the sage of `sageRuin` with a gem worth
// `gold`: the kind it takes (0 the gold, 1 the secret of a listed ruin, 2 a
// map section) in `choiceOut` and the line in `indexOut`. The gold: it
// spends nothing the other machines would have to follow.
void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut);
