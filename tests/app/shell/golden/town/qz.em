* Kolvarinthe v3.5.1 token file
kolvarinthe version 2 field ascii 
environment 1910507259 
transmitter 
simple index 0 point 2.700000e+01 2.200000e+01 height 1.500000e+01 antenna isotropic polarisation vertical frequency 9.000000e+02 power 
1.000000e+00 end 

end 
receiver grid size 8 4 
xmin 4.000000e+01 xmax 7.500000e+01 ymin 1.500000e+01 ymax 3.000000e+01 
height 1.500000e+00 
antenna isotropic polarisation vertical frequency 9.000000e+02 end 
end 

path receiver index 0 transmitter index 0 {
  field theta 3.595972e-01 -1.431519e-01 field phi -0.000000e+00 0.000000e+00 delay 6.673366e-08 phi 2.647651e+00 theta 8.301173e-01 phi 
  -4.939414e-01 theta 2.311475e+00 }
path receiver index 1 transmitter index 0 {
  field theta -2.028632e-02 3.279834e-01 field phi 0.000000e+00 0.000000e+00 delay 7.860019e-08 phi 2.770701e+00 theta 9.607395e-01 phi 
  -3.708913e-01 theta 2.180853e+00 }
path receiver index 2 transmitter index 0 {
  field theta 4.420804e-02 2.773310e-01 field phi 0.000000e+00 -0.000000e+00 delay 9.197240e-08 phi 2.846152e+00 theta 1.059147e+00 phi 
  -2.954408e-01 theta 2.082446e+00 }
path receiver index 3 transmitter index 0 {
  field theta -1.364213e-01 2.011146e-01 field phi 0.000000e+00 0.000000e+00 delay 1.062835e-07 phi 2.896614e+00 theta 1.133282e+00 phi 
  -2.449787e-01 theta 2.008310e+00 }
path receiver index 4 transmitter index 0 {
  field theta 1.859695e-01 -1.040664e-01 field phi -0.000000e+00 0.000000e+00 delay 1.212013e-07 phi 2.932570e+00 theta 1.190129e+00 phi 
  -2.090229e-01 theta 1.951464e+00 }
path receiver index 5 transmitter index 0 {
  field theta 1.333184e-01 1.342273e-01 field phi 0.000000e+00 -0.000000e+00 delay 1.365272e-07 phi 2.959424e+00 theta 1.234670e+00 phi 
  -1.821683e-01 theta 1.906923e+00 }
path receiver index 6 transmitter index 0 {
  field theta 1.507803e-01 7.802585e-02 field phi 0.000000e+00 -0.000000e+00 delay 1.521378e-07 phi 2.980218e+00 theta 1.270305e+00 phi 
  -1.613751e-01 theta 1.871287e+00 }
path receiver index 7 transmitter index 0 {
  field theta 8.372719e-02 -1.289949e-01 field phi -0.000000e+00 0.000000e+00 delay 1.679537e-07 phi 2.996780e+00 theta 1.299359e+00 phi 
  -1.448125e-01 theta 1.842234e+00 }
path receiver index 8 transmitter index 0 {
  field theta -3.557320e-01 2.055068e-01 field phi 0.000000e+00 0.000000e+00 delay 6.287042e-08 phi 2.988943e+00 theta 7.723777e-01 phi 
  -1.526493e-01 theta 2.369215e+00 }
path receiver index 9 transmitter index 0 {
  field theta 1.322864e-01 3.162410e-01 field phi 0.000000e+00 -0.000000e+00 delay 7.534784e-08 phi 3.030935e+00 theta 9.302375e-01 phi 
  -1.106572e-01 theta 2.211355e+00 }
path receiver index 10 transmitter index 0 {
  field theta -6.850672e-02 -2.813104e-01 field phi 0.000000e+00 0.000000e+00 delay 8.920891e-08 phi 3.054854e+00 theta 1.041666e+00 phi 
  -8.673834e-02 theta 2.099927e+00 }
path receiver index 11 transmitter index 0 {
  field theta -2.479746e-01 1.747993e-02 field phi 0.000000e+00 0.000000e+00 delay 1.039013e-07 phi 3.070285e+00 theta 1.122531e+00 phi 
  -7.130746e-02 theta 2.019062e+00 }
path receiver index 12 transmitter index 0 {
  field theta 5.906221e-02 -2.086353e-01 field phi -0.000000e+00 0.000000e+00 delay 1.191179e-07 phi 3.081061e+00 theta 1.183120e+00 phi 
  -6.053202e-02 theta 1.958473e+00 }
path receiver index 13 transmitter index 0 {
  field theta 4.427818e-02 -1.865962e-01 field phi -0.000000e+00 0.000000e+00 delay 1.346810e-07 phi 3.089010e+00 theta 1.229877e+00 phi 
  -5.258306e-02 theta 1.911716e+00 }
path receiver index 14 transmitter index 0 {
  field theta -1.574927e-01 -6.823523e-02 field phi 0.000000e+00 0.000000e+00 delay 1.504833e-07 phi 3.095115e+00 theta 1.266896e+00 phi 
  -4.647813e-02 theta 1.874696e+00 }
path receiver index 16 transmitter index 0 {
  field theta 4.048054e-01 5.067903e-02 field phi 0.000000e+00 -0.000000e+00 delay 6.331131e-08 phi -2.914794e+00 theta 7.794993e-01 phi 
  2.267988e-01 theta 2.362093e+00 }
path receiver index 17 transmitter index 0 {
  field theta 2.099257e-01 -2.688847e-01 field phi -0.000000e+00 0.000000e+00 delay 7.571611e-08 phi -2.976444e+00 theta 9.338582e-01 phi 
  1.651487e-01 theta 2.207734e+00 }
path receiver index 18 transmitter index 0 {
  field theta -2.624689e-01 1.198200e-01 field phi 0.000000e+00 0.000000e+00 delay 8.952018e-08 phi -3.011890e+00 theta 1.043698e+00 phi 
  1.297025e-01 theta 2.097895e+00 }
path receiver index 19 transmitter index 0 {
  field theta 2.861793e-03 2.479353e-01 field phi 0.000000e+00 -0.000000e+00 delay 1.041687e-07 phi -3.034857e+00 theta 1.123765e+00 phi 
  1.067357e-01 theta 2.017828e+00 }
path receiver index 20 transmitter index 0 {
  field theta -1.869997e-01 -1.089245e-01 field phi 0.000000e+00 0.000000e+00 delay 1.193512e-07 phi -3.050933e+00 theta 1.183918e+00 phi 
  9.065989e-02 theta 1.957675e+00 }
path receiver index 21 transmitter index 0 {
  field theta -1.539595e-01 -1.138540e-01 field phi 0.000000e+00 0.000000e+00 delay 1.348874e-07 phi -3.062809e+00 theta 1.230419e+00 phi 
  7.878396e-02 theta 1.911173e+00 }
path receiver index 22 transmitter index 0 {
  field theta -1.379317e-01 1.017972e-01 field phi 0.000000e+00 0.000000e+00 delay 1.506680e-07 phi -3.071938e+00 theta 1.267281e+00 phi 
  6.965457e-02 theta 1.874312e+00 }
path receiver index 24 transmitter index 0 {
  field theta 1.717169e-01 -3.389758e-01 field phi -0.000000e+00 0.000000e+00 delay 6.797264e-08 phi -2.589938e+00 theta 8.466591e-01 phi 
  5.516550e-01 theta 2.294934e+00 }
path receiver index 25 transmitter index 0 {
  field theta -1.206573e-01 3.009752e-01 field phi 0.000000e+00 0.000000e+00 delay 7.965480e-08 phi -2.723368e+00 theta 9.699645e-01 phi 
  4.182243e-01 theta 2.171628e+00 }
path receiver index 26 transmitter index 0 {
  field theta -2.368822e-01 1.456972e-01 field phi 0.000000e+00 0.000000e+00 delay 9.287529e-08 phi -2.806856e+00 theta 1.064598e+00 phi 
  3.347368e-01 theta 2.076995e+00 }
path receiver index 27 transmitter index 0 {
  field theta -1.528200e-01 -1.866656e-01 field phi 0.000000e+00 0.000000e+00 delay 1.070658e-07 phi -2.863293e+00 theta 1.136697e+00 phi 
  2.782997e-01 theta 2.004896e+00 }
path receiver index 28 transmitter index 0 {
  field theta -6.661000e-02 2.011652e-01 field phi 0.000000e+00 0.000000e+00 delay 1.218879e-07 phi -2.903757e+00 theta 1.192382e+00 phi 
  2.378359e-01 theta 1.949210e+00 }
path receiver index 29 transmitter index 0 {
  field theta -1.669116e-01 -8.725642e-02 field phi 0.000000e+00 0.000000e+00 delay 1.371370e-07 phi -2.934096e+00 theta 1.236223e+00 phi 
  2.074962e-01 theta 1.905370e+00 }
path receiver index 8 transmitter index 0 {
  field theta -1.508141e-04 -2.605850e-04 field phi 6.055340e-20 6.562957e-20 delay 2.319177e-07 phi -3.017238e+00 theta 1.375386e+00 phi 
  -2.887919e+00 theta 1.766206e+00 }
path receiver index 9 transmitter index 0 {
  field theta 2.747698e-04 4.186086e-05 field phi -1.485802e-19 -4.693203e-21 delay 2.481869e-07 phi -3.030935e+00 theta 1.388345e+00 phi 
  -2.887919e+00 theta 1.753247e+00 }
path receiver index 10 transmitter index 0 {
  field theta -1.223106e-04 2.271681e-04 field phi 2.036486e-20 -7.210830e-20 delay 2.645150e-07 phi -3.041924e+00 theta 1.399723e+00 phi 
  -2.887919e+00 theta 1.741870e+00 }
path receiver index 11 transmitter index 0 {
  field theta -2.022237e-04 -1.304969e-04 field phi 6.504650e-20 2.411918e-20 delay 2.808898e-07 phi -3.050933e+00 theta 1.409785e+00 phi 
  -2.887919e+00 theta 1.731807e+00 }
path receiver index 12 transmitter index 0 {
  field theta 9.594197e-05 -2.040599e-04 field phi -3.772527e-20 1.129906e-19 delay 2.973022e-07 phi -3.058451e+00 theta 1.418745e+00 phi 
  -2.887919e+00 theta 1.722847e+00 }
path receiver index 13 transmitter index 0 {
  field theta 2.102556e-04 2.777774e-05 field phi 1.117174e-19 1.634087e-21 delay 3.137455e-07 phi -3.064821e+00 theta 1.426771e+00 phi 
  -2.887919e+00 theta 1.714821e+00 }
path receiver index 14 transmitter index 0 {
  field theta 6.334921e-05 1.898754e-04 field phi 4.464843e-20 9.525815e-20 delay 3.302145e-07 phi -3.070285e+00 theta 1.434001e+00 phi 
  -2.887919e+00 theta 1.707592e+00 }
path receiver index 16 transmitter index 0 {
  field theta 2.553675e-04 -6.753153e-05 field phi 1.399701e-19 -5.783533e-20 delay 2.349281e-07 phi -2.896614e+00 theta 1.377922e+00 phi 
  -2.887919e+00 theta 1.763671e+00 }
path receiver index 17 transmitter index 0 {
  field theta -1.989690e-04 -1.481697e-04 field phi -1.223095e-19 -6.838095e-20 delay 2.508798e-07 phi -2.922924e+00 theta 1.390325e+00 phi 
  -2.887919e+00 theta 1.751267e+00 }
path receiver index 18 transmitter index 0 {
  field theta 1.509582e-04 1.779867e-04 field phi -5.930895e-20 -4.421138e-20 delay 2.669504e-07 phi -2.944197e+00 theta 1.401299e+00 phi 
  -2.887919e+00 theta 1.740294e+00 }
path receiver index 19 transmitter index 0 {
  field theta -1.841089e-04 -1.205076e-04 field phi 6.433804e-20 2.380310e-20 delay 2.831121e-07 phi -2.961739e+00 theta 1.411060e+00 phi 
  -2.887919e+00 theta 1.730532e+00 }
path receiver index 20 transmitter index 0 {
  field theta 2.066306e-04 -2.343977e-05 field phi -6.036265e-20 2.114071e-20 delay 2.993454e-07 phi -2.976444e+00 theta 1.419791e+00 phi 
  -2.887919e+00 theta 1.721802e+00 }
path receiver index 21 transmitter index 0 {
  field theta -8.409826e-05 1.781520e-04 field phi 3.356538e-20 -1.021208e-19 delay 3.156362e-07 phi -2.988943e+00 theta 1.427640e+00 phi 
  -2.887919e+00 theta 1.713953e+00 }
path receiver index 22 transmitter index 0 {
  field theta -1.392856e-04 -1.248675e-04 field phi 8.331555e-20 5.803338e-20 delay 3.319736e-07 phi -2.999696e+00 theta 1.434730e+00 phi 
  -2.887919e+00 theta 1.706863e+00 }
path receiver index 24 transmitter index 0 {
  field theta -2.046303e-04 -9.972516e-05 field phi 1.339671e-19 4.216534e-20 delay 2.398045e-07 phi -2.782822e+00 theta 1.381892e+00 phi 
  -2.887919e+00 theta 1.759701e+00 }
path receiver index 25 transmitter index 0 {
  field theta -1.219615e-04 -1.808589e-04 field phi 8.811761e-20 9.719600e-20 delay 2.552665e-07 phi -2.819842e+00 theta 1.393460e+00 phi 
  -2.887919e+00 theta 1.748133e+00 }
path receiver index 26 transmitter index 0 {
  field theta -1.964079e-04 -6.984965e-05 field phi 7.231112e-20 7.630506e-21 delay 2.709339e-07 phi -2.850136e+00 theta 1.403814e+00 phi 
  -2.887919e+00 theta 1.737778e+00 }
path receiver index 27 transmitter index 0 {
  field theta -7.537502e-05 1.841860e-04 field phi -2.887478e-20 1.118839e-19 delay 2.867585e-07 phi -2.875341e+00 theta 1.413109e+00 phi 
  -2.887919e+00 theta 1.728484e+00 }
path receiver index 28 transmitter index 0 {
  field theta 1.836174e-04 -4.883790e-05 field phi -5.564734e-20 2.978447e-20 delay 3.027061e-07 phi -2.896614e+00 theta 1.421480e+00 phi 
  -2.887919e+00 theta 1.720113e+00 }
path receiver index 29 transmitter index 0 {
  field theta -1.804516e-04 -1.959698e-05 field phi 5.876850e-20 -7.173567e-21 delay 3.187518e-07 phi -2.914794e+00 theta 1.429049e+00 phi 
  -2.887919e+00 theta 1.712544e+00 }
path receiver index 0 transmitter index 0 {
  field theta 9.581476e-03 -8.523314e-03 field phi 8.275993e-19 -8.367031e-19 delay 1.094288e-07 phi -3.141593e+00 theta 1.146685e+00 phi 
  -2.356194e+00 theta 1.994907e+00 }
path receiver index 1 transmitter index 0 {
  field theta 1.050032e-02 2.256146e-03 field phi 9.750151e-19 1.446058e-19 delay 1.248183e-07 phi -3.141593e+00 theta 1.201699e+00 phi 
  -2.356194e+00 theta 1.939894e+00 }
path receiver index 2 transmitter index 0 {
  field theta 8.044528e-03 -4.547609e-03 field phi 7.097679e-19 -4.642950e-19 delay 1.405022e-07 phi -3.141593e+00 theta 1.244537e+00 phi 
  -2.356194e+00 theta 1.897055e+00 }
path receiver index 8 transmitter index 0 {
  field theta 3.553050e-03 1.013474e-02 field phi 4.410703e-19 1.031310e-18 delay 1.113033e-07 phi -2.896614e+00 theta 1.154276e+00 phi 
  -2.356194e+00 theta 1.987316e+00 }
path receiver index 9 transmitter index 0 {
  field theta -5.677932e-03 -7.366812e-03 field phi -6.327453e-19 -7.151625e-19 delay 1.263599e-07 phi -2.944197e+00 theta 1.206414e+00 phi 
  -2.356194e+00 theta 1.935179e+00 }
path receiver index 10 transmitter index 0 {
  field theta -5.061223e-04 -8.173097e-03 field phi -1.075321e-19 -8.228750e-19 delay 1.418104e-07 phi -2.976444e+00 theta 1.247657e+00 phi 
  -2.356194e+00 theta 1.893936e+00 }
path receiver index 16 transmitter index 0 {
  field theta -6.771433e-03 6.121862e-03 field phi -7.080427e-19 7.268670e-19 delay 1.166506e-07 phi -2.677945e+00 theta 1.174467e+00 phi 
  -2.356194e+00 theta 1.967125e+00 }
path receiver index 17 transmitter index 0 {
  field theta -5.860539e-03 -5.626490e-03 field phi 7.594450e-19 8.087079e-19 delay 1.308300e-07 phi -2.761086e+00 theta 1.219414e+00 phi 
  -2.356194e+00 theta 1.922178e+00 }
path receiver index 18 transmitter index 0 {
  field theta -1.947396e-03 7.031583e-03 field phi -1.582347e-19 7.645309e-19 delay 1.456399e-07 phi -2.819842e+00 theta 1.256450e+00 phi 
  -2.356194e+00 theta 1.885143e+00 }
path receiver index 24 transmitter index 0 {
  field theta 7.720971e-03 1.548997e-03 field phi 9.052622e-19 1.254517e-19 delay 1.248183e-07 phi -2.498092e+00 theta 1.201699e+00 phi 
  -2.356194e+00 theta 1.939894e+00 }
path receiver index 25 transmitter index 0 {
  field theta -2.935392e-03 6.527083e-03 field phi -2.858970e-19 7.585298e-19 delay 1.378344e-07 phi -2.601173e+00 theta 1.237982e+00 phi 
  -2.356194e+00 theta 1.903611e+00 }
path receiver index 26 transmitter index 0 {
  field theta 2.189976e-03 -6.157235e-03 field phi 1.994409e-19 -6.985357e-19 delay 1.517379e-07 phi -2.677945e+00 theta 1.269489e+00 phi 
  -2.356194e+00 theta 1.872104e+00 }
path receiver index 16 transmitter index 0 {
  field theta 1.814738e-04 1.238677e-04 field phi -1.324581e-19 -3.706236e-20 delay 1.892378e-07 phi -2.245537e+00 theta 1.330531e+00 phi 
  -1.878849e+00 theta 1.811062e+00 }
path receiver index 24 transmitter index 0 {
  field theta -5.466745e-05 2.238075e-04 field phi -7.059564e-21 -1.229089e-19 delay 2.023517e-07 phi -2.158799e+00 theta 1.346378e+00 phi 
  -1.878849e+00 theta 1.795214e+00 }
path receiver index 25 transmitter index 0 {
  field theta -1.805274e-04 -1.782942e-05 field phi -1.591143e-19 2.325482e-20 delay 2.121055e-07 phi -2.265535e+00 theta 1.356863e+00 phi 
  -1.878849e+00 theta 1.784730e+00 }
path receiver index 0 transmitter index 0 {
  field theta 1.272209e-03 -8.775867e-04 field phi -7.697983e-19 7.372142e-19 delay 9.054507e-08 phi -2.677945e+00 theta 1.050273e+00 phi 
  -1.325818e+00 theta 2.091320e+00 }
path receiver index 1 transmitter index 0 {
  field theta -1.798990e-03 -9.782238e-04 field phi 1.102907e-18 5.057895e-19 delay 1.042302e-07 phi -2.819842e+00 theta 1.124048e+00 phi 
  -1.325818e+00 theta 2.017545e+00 }
path receiver index 2 transmitter index 0 {
  field theta -1.554402e-03 1.310056e-03 field phi 3.764546e-19 -3.912300e-19 delay 1.188841e-07 phi -2.896614e+00 theta 1.182317e+00 phi 
  -1.325818e+00 theta 1.959276e+00 }
path receiver index 3 transmitter index 0 {
  field theta -5.596046e-04 -1.822002e-03 field phi 1.701461e-19 4.058932e-19 delay 1.340896e-07 phi -2.944197e+00 theta 1.228311e+00 phi 
  -1.325818e+00 theta 1.913281e+00 }
path receiver index 4 transmitter index 0 {
  field theta -5.245474e-04 -1.681060e-03 field phi 2.722778e-19 7.535101e-19 delay 1.496453e-07 phi -2.976444e+00 theta 1.265140e+00 phi 
  -1.325818e+00 theta 1.876453e+00 }
path receiver index 5 transmitter index 0 {
  field theta -1.618097e-03 1.295392e-04 field phi 3.158296e-19 -5.539795e-20 delay 1.654388e-07 phi -2.999696e+00 theta 1.295126e+00 phi 
  -1.325818e+00 theta 1.846467e+00 }
path receiver index 6 transmitter index 0 {
  field theta 1.090456e-03 1.028949e-03 field phi -2.225458e-19 -1.741807e-19 delay 1.814017e-07 phi -3.017238e+00 theta 1.319933e+00 phi 
  -1.325818e+00 theta 1.821659e+00 }
path receiver index 7 transmitter index 0 {
  field theta -8.787408e-04 -1.076444e-03 field phi 1.769722e-19 1.803878e-19 delay 1.974896e-07 phi -3.030935e+00 theta 1.340755e+00 phi 
  -1.325818e+00 theta 1.800838e+00 }
path receiver index 8 transmitter index 0 {
  field theta -1.531042e-03 -4.757155e-04 field phi -1.381048e-18 -5.242698e-19 delay 9.923782e-08 phi -2.356194e+00 theta 1.099805e+00 phi 
  -1.325818e+00 theta 2.041788e+00 }
path receiver index 9 transmitter index 0 {
  field theta -2.975888e-04 -1.972982e-04 field phi 8.857437e-19 1.107015e-19 delay 1.109436e-07 phi -2.553590e+00 theta 1.152842e+00 phi 
  -1.325818e+00 theta 1.988751e+00 }
path receiver index 10 transmitter index 0 {
  field theta -9.125617e-04 -1.972317e-04 field phi 6.429917e-19 2.506668e-20 delay 1.242911e-07 phi -2.677945e+00 theta 1.200058e+00 phi 
  -1.325818e+00 theta 1.941535e+00 }
path receiver index 11 transmitter index 0 {
  field theta -6.412963e-04 -9.389402e-04 field phi 3.381912e-19 3.747120e-19 delay 1.385941e-07 phi -2.761086e+00 theta 1.239876e+00 phi 
  -1.325818e+00 theta 1.901717e+00 }
path receiver index 12 transmitter index 0 {
  field theta 7.192228e-05 1.191203e-03 field phi -9.201795e-20 -7.010003e-19 delay 1.534958e-07 phi -2.819842e+00 theta 1.273046e+00 phi 
  -1.325818e+00 theta 1.868547e+00 }
path receiver index 13 transmitter index 0 {
  field theta -1.164299e-03 2.332090e-04 field phi 3.372658e-19 -1.076324e-19 delay 1.687963e-07 phi -2.863293e+00 theta 1.300748e+00 phi 
  -1.325818e+00 theta 1.840845e+00 }
path receiver index 14 transmitter index 0 {
  field theta -1.089787e-03 3.805478e-04 field phi 2.786665e-19 -1.318735e-19 delay 1.843753e-07 phi -2.896614e+00 theta 1.324064e+00 phi 
  -1.325818e+00 theta 1.817528e+00 }
path receiver index 16 transmitter index 0 {
  field theta 4.463157e-03 8.431599e-04 field phi 8.579914e-19 1.387260e-19 delay 1.109436e-07 phi -2.158799e+00 theta 1.152842e+00 phi 
  -1.325818e+00 theta 1.988751e+00 }
path receiver index 17 transmitter index 0 {
  field theta 3.679441e-04 1.134409e-03 field phi 2.562676e-19 1.064042e-18 delay 1.207316e-07 phi -2.356194e+00 theta 1.188571e+00 phi 
  -1.325818e+00 theta 1.953021e+00 }
path receiver index 18 transmitter index 0 {
  field theta -1.120292e-04 7.116793e-05 field phi -6.423770e-19 -3.929686e-19 delay 1.325352e-07 phi -2.498092e+00 theta 1.224127e+00 phi 
  -1.325818e+00 theta 1.917466e+00 }
path receiver index 19 transmitter index 0 {
  field theta -2.191702e-04 3.902778e-04 field phi 1.330787e-19 -5.582353e-19 delay 1.456457e-07 phi -2.601173e+00 theta 1.256463e+00 phi 
  -1.325818e+00 theta 1.885130e+00 }
path receiver index 20 transmitter index 0 {
  field theta -6.397227e-05 -6.698781e-04 field phi 1.252323e-19 4.464198e-19 delay 1.596239e-07 phi -2.677945e+00 theta 1.284806e+00 phi 
  -1.325818e+00 theta 1.856787e+00 }
path receiver index 21 transmitter index 0 {
  field theta -5.935828e-04 -5.085863e-04 field phi 3.290833e-19 2.073987e-19 delay 1.741981e-07 phi -2.736701e+00 theta 1.309322e+00 phi 
  -1.325818e+00 theta 1.832271e+00 }
path receiver index 22 transmitter index 0 {
  field theta 6.308719e-04 5.385560e-04 field phi -2.809012e-19 -1.826180e-19 delay 1.891954e-07 phi -2.782822e+00 theta 1.330476e+00 phi 
  -1.325818e+00 theta 1.811117e+00 }
path receiver index 24 transmitter index 0 {
  field theta 7.533736e-03 1.541211e-03 field phi 2.562478e-18 4.282445e-19 delay 1.242911e-07 phi -2.034444e+00 theta 1.200058e+00 phi 
  -1.325818e+00 theta 1.941535e+00 }
path receiver index 25 transmitter index 0 {
  field theta -2.203778e-03 -1.406572e-03 field phi -5.686201e-19 -3.777716e-19 delay 1.325352e-07 phi -2.214297e+00 theta 1.224127e+00 phi 
  -1.325818e+00 theta 1.917466e+00 }
path receiver index 26 transmitter index 0 {
  field theta -5.015337e-05 9.501677e-04 field phi -1.196081e-19 8.633250e-19 delay 1.428871e-07 phi -2.356194e+00 theta 1.250180e+00 phi 
  -1.325818e+00 theta 1.891413e+00 }
path receiver index 27 transmitter index 0 {
  field theta -2.210962e-04 -3.433910e-05 field phi -5.353088e-19 -3.634616e-19 delay 1.547490e-07 phi -2.466852e+00 theta 1.275530e+00 phi 
  -1.325818e+00 theta 1.866063e+00 }
path receiver index 28 transmitter index 0 {
  field theta -2.046961e-04 -3.724650e-05 field phi 5.383613e-19 -1.501201e-19 delay 1.676874e-07 phi -2.553590e+00 theta 1.298917e+00 phi 
  -1.325818e+00 theta 1.842676e+00 }
path receiver index 29 transmitter index 0 {
  field theta 2.502805e-04 3.224435e-04 field phi -3.947995e-19 -3.428602e-19 delay 1.814017e-07 phi -2.622447e+00 theta 1.319933e+00 phi 
  -1.325818e+00 theta 1.821659e+00 }
path receiver index 0 transmitter index 0 {
  field theta -8.746454e-04 -5.068914e-04 field phi -1.186713e-18 -9.062683e-19 delay 8.807406e-08 phi -1.570796e+00 theta 1.034114e+00 phi 
  -7.454195e-01 theta 2.107478e+00 }
path receiver index 1 transmitter index 0 {
  field theta -1.754675e-02 4.491834e-02 field phi -1.689654e-18 1.910782e-18 delay 9.407749e-08 phi -2.356194e+00 theta 1.071668e+00 phi 
  -7.454195e-01 theta 2.069924e+00 }
path receiver index 2 transmitter index 0 {
  field theta -7.261786e-03 -2.148414e-02 field phi -8.644058e-19 -2.564747e-18 delay 1.063149e-07 phi -2.677945e+00 theta 1.133421e+00 phi 
  -7.454195e-01 theta 2.008172e+00 }
path receiver index 3 transmitter index 0 {
  field theta 1.364184e-02 -5.648264e-03 field phi 1.889001e-18 -7.498538e-19 delay 1.204861e-07 phi -2.819842e+00 theta 1.187752e+00 phi 
  -7.454195e-01 theta 1.953840e+00 }
path receiver index 4 transmitter index 0 {
  field theta -1.075827e-02 4.257978e-03 field phi -1.044607e-18 4.442241e-19 delay 1.354821e-07 phi -2.896614e+00 theta 1.231974e+00 phi 
  -7.454195e-01 theta 1.909619e+00 }
path receiver index 5 transmitter index 0 {
  field theta -9.426321e-03 -2.193834e-03 field phi 1.430161e-18 3.590669e-19 delay 1.509302e-07 phi -2.944197e+00 theta 1.267825e+00 phi 
  -7.454195e-01 theta 1.873768e+00 }
path receiver index 6 transmitter index 0 {
  field theta -6.022006e-03 5.818962e-03 field phi -5.200134e-19 5.340472e-19 delay 1.666619e-07 phi -2.976444e+00 theta 1.297201e+00 phi 
  -7.454195e-01 theta 1.844391e+00 }
path receiver index 7 transmitter index 0 {
  field theta 7.099184e-03 2.096521e-03 field phi -1.119662e-18 -3.518538e-19 delay 1.825863e-07 phi -2.999696e+00 theta 1.321596e+00 phi 
  -7.454195e-01 theta 1.819997e+00 }
path receiver index 8 transmitter index 0 {
  field theta -4.094117e-04 5.362527e-04 field phi -7.263447e-19 6.555610e-19 delay 1.027619e-07 phi -1.570796e+00 theta 1.117191e+00 phi 
  -7.454195e-01 theta 2.024401e+00 }
path receiver index 9 transmitter index 0 {
  field theta 2.139230e-03 6.365969e-03 field phi -1.705925e-19 -3.155846e-19 delay 1.063149e-07 phi -2.034444e+00 theta 1.133421e+00 phi 
  -7.454195e-01 theta 2.008172e+00 }
path receiver index 10 transmitter index 0 {
  field theta 1.986290e-02 3.230659e-02 field phi 5.872279e-19 1.983987e-18 delay 1.153404e-07 phi -2.356194e+00 theta 1.169709e+00 phi 
  -7.454195e-01 theta 1.971884e+00 }
path receiver index 11 transmitter index 0 {
  field theta 1.212050e-03 -2.331026e-02 field phi -8.459561e-20 2.363357e-18 delay 1.273733e-07 phi -2.553590e+00 theta 1.209447e+00 phi 
  -7.454195e-01 theta 1.932146e+00 }
path receiver index 12 transmitter index 0 {
  field theta -1.402550e-02 8.037338e-04 field phi -1.766022e-18 1.168988e-19 delay 1.409857e-07 phi -2.677945e+00 theta 1.245698e+00 phi 
  -7.454195e-01 theta 1.895895e+00 }
path receiver index 13 transmitter index 0 {
  field theta -9.683991e-03 4.385227e-03 field phi -1.103237e-18 5.225543e-19 delay 1.554918e-07 phi -2.761086e+00 theta 1.276983e+00 phi 
  -7.454195e-01 theta 1.864610e+00 }
path receiver index 14 transmitter index 0 {
  field theta 6.427596e-03 -5.986979e-03 field phi -8.982783e-19 8.086089e-19 delay 1.705481e-07 phi -2.819842e+00 theta 1.303590e+00 phi 
  -7.454195e-01 theta 1.838003e+00 }
path receiver index 16 transmitter index 0 {
  field theta -2.937515e-04 -4.258588e-04 field phi -2.907908e-19 -6.867141e-19 delay 1.179801e-07 phi -1.570796e+00 theta 1.179178e+00 phi 
  -7.454195e-01 theta 1.962414e+00 }
path receiver index 17 transmitter index 0 {
  field theta -2.609136e-03 1.161350e-03 field phi 1.036725e-18 -4.592075e-19 delay 1.204861e-07 phi -1.892547e+00 theta 1.187752e+00 phi 
  -7.454195e-01 theta 1.953840e+00 }
path receiver index 18 transmitter index 0 {
  field theta -2.255588e-04 8.998137e-03 field phi 3.248960e-20 2.187652e-18 delay 1.273733e-07 phi -2.158799e+00 theta 1.209447e+00 phi 
  -7.454195e-01 theta 1.932146e+00 }
path receiver index 19 transmitter index 0 {
  field theta -1.597698e-02 2.667485e-02 field phi -2.714283e-18 5.299816e-18 delay 1.373640e-07 phi -2.356194e+00 theta 1.236797e+00 phi 
  -7.454195e-01 theta 1.904795e+00 }
path receiver index 20 transmitter index 0 {
  field theta 2.393323e-02 -1.694796e-03 field phi 2.213569e-18 -2.185266e-19 delay 1.493548e-07 phi -2.498092e+00 theta 1.264526e+00 phi 
  -7.454195e-01 theta 1.877067e+00 }
path receiver index 21 transmitter index 0 {
  field theta 1.383469e-02 2.010793e-03 field phi 1.897003e-18 2.733315e-19 delay 1.626224e-07 phi -2.601173e+00 theta 1.290223e+00 phi 
  -7.454195e-01 theta 1.851369e+00 }
path receiver index 22 transmitter index 0 {
  field theta -4.487366e-03 9.234461e-03 field phi -5.464053e-19 1.091206e-18 delay 1.767277e-07 phi -2.677945e+00 theta 1.313150e+00 phi 
  -7.454195e-01 theta 1.828443e+00 }
path receiver index 24 transmitter index 0 {
  field theta -2.660647e-04 -3.280790e-04 field phi -2.743429e-19 -5.415521e-19 delay 1.335474e-07 phi -1.570796e+00 theta 1.226863e+00 phi 
  -7.454195e-01 theta 1.914729e+00 }
path receiver index 25 transmitter index 0 {
  field theta 1.528921e-03 -7.001142e-04 field phi 7.478270e-19 -3.200675e-19 delay 1.354821e-07 phi -1.815775e+00 theta 1.231974e+00 phi 
  -7.454195e-01 theta 1.909619e+00 }
path receiver index 26 transmitter index 0 {
  field theta 4.151030e-03 -2.794328e-04 field phi 1.229943e-18 -1.037557e-19 delay 1.409857e-07 phi -2.034444e+00 theta 1.245698e+00 phi 
  -7.454195e-01 theta 1.895895e+00 }
path receiver index 27 transmitter index 0 {
  field theta -9.712238e-03 1.374939e-03 field phi 2.167037e-18 -4.055288e-19 delay 1.493548e-07 phi -2.214297e+00 theta 1.264526e+00 phi 
  -7.454195e-01 theta 1.877067e+00 }
path receiver index 28 transmitter index 0 {
  field theta 2.030477e-02 1.670384e-02 field phi 4.065680e-18 2.939901e-18 delay 1.598343e-07 phi -2.356194e+00 theta 1.285193e+00 phi 
  -7.454195e-01 theta 1.856400e+00 }
path receiver index 29 transmitter index 0 {
  field theta 6.063005e-03 -2.331092e-02 field phi -4.592863e-19 2.066242e-18 delay 1.718123e-07 phi -2.466852e+00 theta 1.305604e+00 phi 
  -7.454195e-01 theta 1.835989e+00 }
path receiver index 3 transmitter index 0 {
  field theta -3.602173e-05 -8.591100e-05 field phi 1.912912e-19 6.585241e-20 delay 1.720049e-07 phi 1.249046e+00 theta 1.305908e+00 phi 
  2.378359e-01 theta 1.835685e+00 }
path receiver index 4 transmitter index 0 {
  field theta -1.050209e-04 1.382458e-04 field phi -2.015975e-19 1.418481e-19 delay 1.693943e-07 phi 1.570796e+00 theta 1.301725e+00 phi 
  2.378359e-01 theta 1.839868e+00 }
path receiver index 5 transmitter index 0 {
  field theta 4.939404e-04 1.437329e-04 field phi 2.909827e-19 1.009457e-19 delay 1.720049e-07 phi 1.892547e+00 theta 1.305908e+00 phi 
  2.378359e-01 theta 1.835685e+00 }
path receiver index 10 transmitter index 0 {
  field theta -3.045012e-04 1.394138e-04 field phi 1.407673e-19 -1.264435e-19 delay 1.666374e-07 phi 7.853982e-01 theta 1.297160e+00 phi 
  2.378359e-01 theta 1.844433e+00 }
path receiver index 11 transmitter index 0 {
  field theta 1.999357e-04 3.714930e-06 field phi 2.609401e-19 -1.089833e-19 delay 1.571482e-07 phi 1.107149e+00 theta 1.280170e+00 phi 
  2.378359e-01 theta 1.861422e+00 }
path receiver index 12 transmitter index 0 {
  field theta 2.397590e-05 -2.214977e-04 field phi 1.263824e-19 -2.910018e-19 delay 1.533803e-07 phi 1.570796e+00 theta 1.272815e+00 phi 
  2.378359e-01 theta 1.868778e+00 }
path receiver index 13 transmitter index 0 {
  field theta -8.496040e-04 4.410575e-04 field phi 1.948574e-19 -9.803582e-20 delay 1.571482e-07 phi 2.034444e+00 theta 1.280170e+00 phi 
  2.378359e-01 theta 1.861422e+00 }
path receiver index 14 transmitter index 0 {
  field theta 1.860607e-03 -1.425487e-03 field phi 4.588321e-19 -3.992290e-19 delay 1.666374e-07 phi 2.356194e+00 theta 1.297160e+00 phi 
  2.378359e-01 theta 1.844433e+00 }
path receiver index 17 transmitter index 0 {
  field theta -4.203029e-04 -2.664323e-04 field phi 1.576015e-19 5.440719e-20 delay 1.720049e-07 phi 3.217506e-01 theta 1.305908e+00 phi 
  2.378359e-01 theta 1.835685e+00 }
path receiver index 18 transmitter index 0 {
  field theta 5.385553e-04 -1.274337e-04 field phi 3.177858e-19 -1.274703e-19 delay 1.571482e-07 phi 4.636476e-01 theta 1.280170e+00 phi 
  2.378359e-01 theta 1.861422e+00 }
path receiver index 19 transmitter index 0 {
  field theta -2.308001e-05 -5.087097e-04 field phi 9.770258e-20 2.706940e-19 delay 1.440695e-07 phi 7.853982e-01 theta 1.252904e+00 phi 
  2.378359e-01 theta 1.888689e+00 }
path receiver index 20 transmitter index 0 {
  field theta 3.187832e-04 8.416484e-05 field phi 4.059504e-19 2.442722e-19 delay 1.375243e-07 phi 1.570796e+00 theta 1.237202e+00 phi 
  2.378359e-01 theta 1.904391e+00 }
path receiver index 21 transmitter index 0 {
  field theta 8.375804e-04 3.446449e-03 field phi 2.888165e-19 8.770911e-19 delay 1.440695e-07 phi 2.356194e+00 theta 1.252904e+00 phi 
  2.378359e-01 theta 1.888689e+00 }
path receiver index 22 transmitter index 0 {
  field theta -1.096416e-02 2.543834e-03 field phi -1.115551e-18 2.547021e-20 delay 1.571482e-07 phi 2.677945e+00 theta 1.280170e+00 phi 
  2.378359e-01 theta 1.861422e+00 }
path receiver index 26 transmitter index 0 {
  field theta -4.678043e-04 6.482483e-04 field phi 8.857898e-20 -2.038432e-19 delay 1.533803e-07 phi -0.000000e+00 theta 1.272815e+00 phi 
  2.378359e-01 theta 1.868778e+00 }
path receiver index 27 transmitter index 0 {
  field theta -8.696640e-04 -8.180034e-04 field phi 2.847716e-19 1.705534e-19 delay 1.375243e-07 phi -0.000000e+00 theta 1.237202e+00 phi 
  2.378359e-01 theta 1.904391e+00 }
path receiver index 29 transmitter index 0 {
  field theta -4.157550e-02 -4.382554e-02 field phi -2.014083e-18 -1.702831e-18 delay 1.375243e-07 phi -3.141593e+00 theta 1.237202e+00 phi 
  2.378359e-01 theta 1.904391e+00 }
path receiver index 9 transmitter index 0 {
  field theta -3.672613e-04 6.445241e-03 field phi 4.667735e-21 6.679400e-19 delay 1.267881e-07 phi 1.107149e+00 theta 1.207702e+00 phi 
  3.347368e-01 theta 1.933891e+00 }
path receiver index 10 transmitter index 0 {
  field theta -7.113088e-03 -3.029378e-03 field phi -9.489567e-19 -4.590936e-19 delay 1.231155e-07 phi 1.570796e+00 theta 1.196343e+00 phi 
  3.347368e-01 theta 1.945249e+00 }
path receiver index 11 transmitter index 0 {
  field theta -5.625191e-04 9.797550e-03 field phi -1.884682e-21 1.115019e-18 delay 1.267881e-07 phi 2.034444e+00 theta 1.207702e+00 phi 
  3.347368e-01 theta 1.933891e+00 }
path receiver index 16 transmitter index 0 {
  field theta -4.358896e-04 6.784326e-03 field phi 4.643521e-21 6.346049e-19 delay 1.267881e-07 phi 4.636476e-01 theta 1.207702e+00 phi 
  3.347368e-01 theta 1.933891e+00 }
path receiver index 17 transmitter index 0 {
  field theta -2.739867e-03 -8.116363e-03 field phi -3.247506e-19 -7.846120e-19 delay 1.140786e-07 phi 7.853982e-01 theta 1.165014e+00 phi 
  3.347368e-01 theta 1.976579e+00 }
path receiver index 18 transmitter index 0 {
  field theta -8.483730e-03 8.036590e-03 field phi -8.706284e-19 9.285032e-19 delay 1.077658e-07 phi 1.570796e+00 theta 1.139706e+00 phi 
  3.347368e-01 theta 2.001886e+00 }
path receiver index 19 transmitter index 0 {
  field theta -6.022451e-03 -1.924943e-02 field phi -7.959565e-19 -2.191672e-18 delay 1.140786e-07 phi 2.356194e+00 theta 1.165014e+00 phi 
  3.347368e-01 theta 1.976579e+00 }
path receiver index 20 transmitter index 0 {
  field theta -1.079297e-02 3.932086e-02 field phi -1.140911e-18 4.480271e-18 delay 1.267881e-07 phi 2.677945e+00 theta 1.207702e+00 phi 
  3.347368e-01 theta 1.933891e+00 }
path receiver index 24 transmitter index 0 {
  field theta -7.730402e-03 -3.452491e-03 field phi -1.323627e-18 -6.418429e-19 delay 1.231155e-07 phi -0.000000e+00 theta 1.196343e+00 phi 
  3.347368e-01 theta 1.945249e+00 }
path receiver index 25 transmitter index 0 {
  field theta -9.439633e-03 8.640622e-03 field phi -6.265257e-19 6.662013e-19 delay 1.077658e-07 phi -0.000000e+00 theta 1.139706e+00 phi 
  3.347368e-01 theta 2.001886e+00 }
path receiver index 27 transmitter index 0 {
  field theta 2.953513e-04 -2.065337e-04 field phi -5.998645e-20 6.438875e-20 delay 1.077658e-07 phi -3.141593e+00 theta 1.139706e+00 phi 
  3.347368e-01 theta 2.001886e+00 }
path receiver index 28 transmitter index 0 {
  field theta 2.031109e-04 1.248948e-04 field phi 1.046210e-19 5.004897e-20 delay 1.231155e-07 phi -3.141593e+00 theta 1.196343e+00 phi 
  3.347368e-01 theta 1.945249e+00 }
path receiver index 25 transmitter index 0 {
  field theta -4.326982e-04 5.480647e-04 field phi -2.039818e-19 3.511945e-19 delay 1.644893e-07 phi 7.853982e-01 theta 1.293493e+00 phi 
  5.713375e-01 theta 1.848100e+00 }
path receiver index 26 transmitter index 0 {
  field theta 7.263999e-04 -6.625326e-04 field phi -1.503863e-19 2.120745e-19 delay 1.550109e-07 phi 1.107149e+00 theta 1.276044e+00 phi 
  5.713375e-01 theta 1.865549e+00 }
path receiver index 28 transmitter index 0 {
  field theta -3.908489e-04 3.519732e-04 field phi 8.909871e-20 -1.257015e-19 delay 1.550109e-07 phi 2.034444e+00 theta 1.276044e+00 phi 
  5.713375e-01 theta 1.865549e+00 }
path receiver index 29 transmitter index 0 {
  field theta 9.798688e-04 -1.413440e-03 field phi 3.792529e-19 -6.557660e-19 delay 1.644893e-07 phi 2.356194e+00 theta 1.293493e+00 phi 
  5.713375e-01 theta 1.848100e+00 }
path receiver index 16 transmitter index 0 {
  field theta 3.202293e-04 7.369913e-05 field phi -1.359868e-19 -1.388336e-20 delay 1.281674e-07 phi 2.427502e+00 theta 1.211788e+00 phi 
  1.695151e+00 theta 1.929805e+00 }
path receiver index 24 transmitter index 0 {
  field theta 2.180724e-04 1.305815e-05 field phi -1.534394e-19 1.639203e-20 delay 1.193154e-07 phi 2.651635e+00 theta 1.183796e+00 phi 
  1.695151e+00 theta 1.957797e+00 }
path receiver index 0 transmitter index 0 {
  field theta -1.203123e-01 -2.336889e-02 field phi 4.015272e-02 9.655131e-03 delay 8.440226e-08 phi -2.223643e+00 theta 1.008027e+00 phi 
  -9.179497e-01 theta 2.133565e+00 }
path receiver index 1 transmitter index 0 {
  field theta 6.514121e-02 -1.106956e-01 field phi -2.059732e-02 3.213833e-02 delay 9.406567e-08 phi -2.384758e+00 theta 1.071600e+00 phi 
  -7.568345e-01 theta 2.069993e+00 }
path receiver index 8 transmitter index 0 {
  field theta -1.274120e-02 -1.003553e-01 field phi 2.028684e-03 2.518629e-02 delay 9.640233e-08 phi -2.104505e+00 theta 1.084769e+00 phi 
  -1.037088e+00 theta 2.056824e+00 }
path receiver index 9 transmitter index 0 {
  field theta 1.036594e-01 1.499303e-02 field phi -2.561349e-02 -4.792384e-03 delay 1.049667e-07 phi -2.256526e+00 theta 1.127406e+00 phi 
  -8.850668e-01 theta 2.014186e+00 }
path receiver index 10 transmitter index 0 {
  field theta -2.967796e-02 -1.015798e-01 field phi 5.896095e-03 2.341558e-02 delay 1.153211e-07 phi -2.378413e+00 theta 1.169638e+00 phi 
  -7.631796e-01 theta 1.971955e+00 }
path receiver index 16 transmitter index 0 {
  field theta 3.787612e-02 -7.791599e-02 field phi -7.675960e-03 1.409215e-02 delay 1.096330e-07 phi -2.019520e+00 theta 1.147526e+00 phi 
  -1.122073e+00 theta 1.994067e+00 }
path receiver index 17 transmitter index 0 {
  field theta 8.801226e-02 -1.051444e-02 field phi -1.777818e-02 1.351965e-03 delay 1.172348e-07 phi -2.158799e+00 theta 1.176552e+00 phi 
  -9.827937e-01 theta 1.965041e+00 }
path receiver index 18 transmitter index 0 {
  field theta -8.276094e-02 -3.422612e-02 field phi 1.609719e-02 7.423603e-03 delay 1.265897e-07 phi -2.276365e+00 theta 1.207106e+00 phi 
  -8.652281e-01 theta 1.934486e+00 }
path receiver index 19 transmitter index 0 {
  field theta 6.808273e-02 -5.781179e-02 field phi -1.299917e-02 1.022887e-02 delay 1.373397e-07 phi -2.374374e+00 theta 1.236736e+00 phi 
  -7.672183e-01 theta 1.904857e+00 }
path receiver index 24 transmitter index 0 {
  field theta 4.001813e-02 6.440759e-02 field phi -5.191177e-03 -9.285794e-03 delay 1.237001e-07 phi -1.956679e+00 theta 1.198200e+00 phi 
  -1.184914e+00 theta 1.943393e+00 }
path receiver index 25 transmitter index 0 {
  field theta 7.228337e-02 2.636933e-02 field phi -1.149060e-02 -4.772214e-03 delay 1.304850e-07 phi -2.083186e+00 theta 1.218445e+00 phi 
  -1.058407e+00 theta 1.923148e+00 }
path receiver index 26 transmitter index 0 {
  field theta -7.161051e-02 2.983286e-02 field phi 1.222826e-02 -4.509158e-03 delay 1.389506e-07 phi -2.193996e+00 theta 1.240757e+00 phi 
  -9.475970e-01 theta 1.900836e+00 }
path receiver index 27 transmitter index 0 {
  field theta -7.141169e-02 -3.031948e-02 field phi 1.155007e-02 5.447583e-03 delay 1.488103e-07 phi -2.289626e+00 theta 1.263369e+00 phi 
  -8.519663e-01 theta 1.878224e+00 }
path receiver index 28 transmitter index 0 {
  field theta -3.797316e-02 -6.695941e-02 field phi 5.528207e-03 1.065115e-02 delay 1.598064e-07 phi -2.371578e+00 theta 1.285142e+00 phi 
  -7.700148e-01 theta 1.856451e+00 }
path receiver index 5 transmitter index 0 {
  field theta 2.697617e-02 1.117026e-02 field phi 4.430006e-03 2.114652e-03 delay 2.065742e-07 phi 2.250705e+00 theta 1.351042e+00 phi 
  -8.908875e-01 theta 1.790551e+00 }
path receiver index 6 transmitter index 0 {
  field theta -2.992886e-02 1.234114e-03 field phi -4.738478e-03 -2.943273e-05 delay 2.172076e-07 phi 2.311779e+00 theta 1.361963e+00 phi 
  -8.298134e-01 theta 1.779629e+00 }
path receiver index 7 transmitter index 0 {
  field theta -4.452378e-03 3.026427e-02 field phi -8.413058e-04 4.413460e-03 delay 2.285644e-07 phi 2.366720e+00 theta 1.372482e+00 phi 
  -7.748722e-01 theta 1.769111e+00 }
path receiver index 12 transmitter index 0 {
  field theta -2.766676e-02 -1.644597e-02 field phi -5.098494e-03 -3.415635e-03 delay 1.837708e-07 phi 2.236766e+00 theta 1.323236e+00 phi 
  -9.048271e-01 theta 1.818357e+00 }
path receiver index 13 transmitter index 0 {
  field theta 1.381127e-02 3.020257e-02 field phi 2.203189e-03 5.498765e-03 delay 1.942205e-07 phi 2.306236e+00 theta 1.336811e+00 phi 
  -8.353566e-01 theta 1.804781e+00 }
path receiver index 14 transmitter index 0 {
  field theta 3.316231e-02 7.753565e-03 field phi 5.382135e-03 1.499334e-03 delay 2.054942e-07 phi 2.367959e+00 theta 1.349868e+00 phi 
  -7.736340e-01 theta 1.791725e+00 }
path receiver index 19 transmitter index 0 {
  field theta 2.958604e-02 -2.005528e-02 field phi 6.747507e-03 -4.046611e-03 delay 1.611929e-07 phi 2.218608e+00 theta 1.287667e+00 phi 
  -9.229849e-01 theta 1.853926e+00 }
path receiver index 20 transmitter index 0 {
  field theta -6.200992e-03 -3.668144e-02 field phi -9.042645e-04 -7.552799e-03 delay 1.713965e-07 phi 2.299114e+00 theta 1.304945e+00 phi 
  -8.424789e-01 theta 1.836648e+00 }
path receiver index 21 transmitter index 0 {
  field theta -1.610342e-02 -3.483959e-02 field phi -2.719477e-03 -6.590368e-03 delay 1.825559e-07 phi 2.369527e+00 theta 1.321553e+00 phi 
  -7.720656e-01 theta 1.820039e+00 }

end 
