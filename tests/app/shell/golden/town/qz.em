* Kolvarinthe v3.5.1 token file
kolvarinthe version 2 field ascii 
environment 1910507259 
transmitter 
simple index 0 point 2.700000e+01 2.200000e+01 height 1.500000e+01 antenna isotropic polarisation vertical frequency 9.000000e+02 power 
1.000000e+00 end 

end 
receiver grid size 8 4 
xmin 4.000000e+01 xmax 7.500000e+01 ymin 1.500000e+01 ymax 3.000000e+01 
height 1.500000e+00 relative 
antenna isotropic polarisation vertical frequency 9.000000e+02 end 
end 

path receiver index 0 transmitter index 0 {
  field theta -3.904835e-01 7.256057e-02 field phi 0.000000e+00 0.000000e+00 delay 6.503249e-08 phi 2.647651e+00 theta 8.591934e-01 phi 
  -4.939414e-01 theta 2.282399e+00 }
path receiver index 1 transmitter index 0 {
  field theta -1.738030e-01 -2.866929e-01 field phi 0.000000e+00 0.000000e+00 delay 7.704082e-08 phi 2.770701e+00 theta 9.903266e-01 phi 
  -3.708913e-01 theta 2.151266e+00 }
path receiver index 2 transmitter index 0 {
  field theta -2.720342e-01 -8.630848e-02 field phi 0.000000e+00 0.000000e+00 delay 9.050123e-08 phi 2.846152e+00 theta 1.088888e+00 phi 
  -2.954408e-01 theta 2.052704e+00 }
path receiver index 3 transmitter index 0 {
  field theta -2.011061e-01 -1.421000e-01 field phi 0.000000e+00 0.000000e+00 delay 1.048912e-07 phi 2.896614e+00 theta 1.162581e+00 phi 
  -2.449787e-01 theta 1.979011e+00 }
path receiver index 4 transmitter index 0 {
  field theta 1.650227e-01 1.385329e-01 field phi 0.000000e+00 -0.000000e+00 delay 1.198765e-07 phi 2.932570e+00 theta 1.218774e+00 phi 
  -2.090229e-01 theta 1.922818e+00 }
path receiver index 5 transmitter index 0 {
  field theta -1.984450e-02 1.899238e-01 field phi 0.000000e+00 0.000000e+00 delay 1.352594e-07 phi 2.959424e+00 theta 1.262619e+00 phi 
  -1.821683e-01 theta 1.878974e+00 }
path receiver index 6 transmitter index 0 {
  field theta 6.307202e-02 1.591207e-01 field phi 0.000000e+00 -0.000000e+00 delay 1.509001e-07 phi 2.980218e+00 theta 1.298017e+00 phi 
  -1.613751e-01 theta 1.843575e+00 }
path receiver index 7 transmitter index 0 {
  field theta 1.376343e-01 -7.105734e-02 field phi -0.000000e+00 0.000000e+00 delay 1.667509e-07 phi 2.996780e+00 theta 1.326615e+00 phi 
  -1.448125e-01 theta 1.814978e+00 }
path receiver index 8 transmitter index 0 {
  field theta 3.053114e-01 2.936245e-01 field phi 0.000000e+00 -0.000000e+00 delay 6.097567e-08 phi 2.988943e+00 theta 8.031178e-01 phi 
  -1.526493e-01 theta 2.338475e+00 }
path receiver index 9 transmitter index 0 {
  field theta 2.373832e-02 -3.501354e-01 field phi -0.000000e+00 0.000000e+00 delay 7.359914e-08 phi 3.030935e+00 theta 9.628304e-01 phi 
  -1.106572e-01 theta 2.178762e+00 }
path receiver index 10 transmitter index 0 {
  field theta 1.448282e-01 2.568645e-01 field phi 0.000000e+00 -0.000000e+00 delay 8.759079e-08 phi 3.054854e+00 theta 1.074167e+00 phi 
  -8.673834e-02 theta 2.067426e+00 }
path receiver index 11 transmitter index 0 {
  field theta 1.455161e-01 -2.060539e-01 field phi -0.000000e+00 0.000000e+00 delay 1.023913e-07 phi 3.070285e+00 theta 1.154248e+00 phi 
  -7.130746e-02 theta 1.987344e+00 }
path receiver index 12 transmitter index 0 {
  field theta 1.963095e-01 9.809518e-02 field phi 0.000000e+00 -0.000000e+00 delay 1.176958e-07 phi 3.081061e+00 theta 1.213871e+00 phi 
  -6.053202e-02 theta 1.927721e+00 }
path receiver index 13 transmitter index 0 {
  field theta 1.892464e-01 4.163315e-02 field phi 0.000000e+00 -0.000000e+00 delay 1.332950e-07 phi 3.089010e+00 theta 1.260513e+00 phi 
  -5.258306e-02 theta 1.881080e+00 }
path receiver index 14 transmitter index 0 {
  field theta 1.454280e-02 -1.725597e-01 field phi -0.000000e+00 0.000000e+00 delay 1.491518e-07 phi 3.095115e+00 theta 1.296790e+00 phi 
  -4.647813e-02 theta 1.844803e+00 }
path receiver index 15 transmitter index 0 {
  field theta -8.868471e-02 1.287964e-01 field phi 0.000000e+00 0.000000e+00 delay 1.651711e-07 phi 3.099950e+00 theta 1.326071e+00 phi 
  -4.164258e-02 theta 1.815522e+00 }
path receiver index 16 transmitter index 0 {
  field theta -5.604937e-02 -4.168276e-01 field phi 0.000000e+00 0.000000e+00 delay 6.141253e-08 phi -2.914794e+00 theta 8.105361e-01 phi 
  2.267988e-01 theta 2.331057e+00 }
path receiver index 17 transmitter index 0 {
  field theta -3.201316e-01 1.395350e-01 field phi 0.000000e+00 0.000000e+00 delay 7.396158e-08 phi -2.976444e+00 theta 9.666570e-01 phi 
  1.651487e-01 theta 2.174936e+00 }
path receiver index 18 transmitter index 0 {
  field theta 2.309713e-01 -1.816719e-01 field phi -0.000000e+00 0.000000e+00 delay 8.789564e-08 phi -3.011890e+00 theta 1.076376e+00 phi 
  1.297025e-01 theta 2.065216e+00 }
path receiver index 19 transmitter index 0 {
  field theta -1.908388e-01 -1.639834e-01 field phi 0.000000e+00 0.000000e+00 delay 1.026522e-07 phi -3.034857e+00 theta 1.155645e+00 phi 
  1.067357e-01 theta 1.985947e+00 }
path receiver index 20 transmitter index 0 {
  field theta 1.792260e-01 -1.260267e-01 field phi -0.000000e+00 0.000000e+00 delay 1.178862e-07 phi -3.050933e+00 theta 1.215663e+00 phi 
  9.065989e-02 theta 1.925930e+00 }
path receiver index 21 transmitter index 0 {
  field theta 1.580871e-01 -1.116839e-01 field phi -0.000000e+00 0.000000e+00 delay 1.334421e-07 phi -3.062809e+00 theta 1.262455e+00 phi 
  7.878396e-02 theta 1.879137e+00 }
path receiver index 22 transmitter index 0 {
  field theta -1.063257e-01 -1.364925e-01 field phi 0.000000e+00 0.000000e+00 delay 1.492837e-07 phi -3.071938e+00 theta 1.298444e+00 phi 
  6.965457e-02 theta 1.843149e+00 }
path receiver index 23 transmitter index 0 {
  field theta 1.138580e-02 1.558477e-01 field phi 0.000000e+00 -0.000000e+00 delay 1.652907e-07 phi -3.079174e+00 theta 1.327511e+00 phi 
  6.241881e-02 theta 1.814081e+00 }
path receiver index 24 transmitter index 0 {
  field theta -3.507626e-01 1.709770e-01 field phi 0.000000e+00 0.000000e+00 delay 6.619132e-08 phi -2.589938e+00 theta 8.776353e-01 phi 
  5.516550e-01 theta 2.263957e+00 }
path receiver index 25 transmitter index 0 {
  field theta 1.454910e-01 -2.975822e-01 field phi -0.000000e+00 0.000000e+00 delay 7.797514e-08 phi -2.723368e+00 theta 1.002156e+00 phi 
  4.182243e-01 theta 2.139436e+00 }
path receiver index 26 transmitter index 0 {
  field theta 1.380011e-01 -2.469627e-01 field phi -0.000000e+00 0.000000e+00 delay 9.129878e-08 phi -2.806856e+00 theta 1.096679e+00 phi 
  3.347368e-01 theta 2.044914e+00 }
path receiver index 27 transmitter index 0 {
  field theta 2.442017e-01 1.593102e-02 field phi 0.000000e+00 -0.000000e+00 delay 1.055440e-07 phi -2.863293e+00 theta 1.168923e+00 phi 
  2.782997e-01 theta 1.972670e+00 }
path receiver index 28 transmitter index 0 {
  field theta -1.223880e-01 -1.762203e-01 field phi 0.000000e+00 0.000000e+00 delay 1.203851e-07 phi -2.903757e+00 theta 1.225135e+00 phi 
  2.378359e-01 theta 1.916458e+00 }
path receiver index 29 transmitter index 0 {
  field theta 1.607667e-01 -1.020110e-01 field phi -0.000000e+00 0.000000e+00 delay 1.356555e-07 phi -2.934096e+00 theta 1.269208e+00 phi 
  2.074962e-01 theta 1.872384e+00 }
path receiver index 30 transmitter index 0 {
  field theta 1.093610e-01 -1.311339e-01 field phi -0.000000e+00 0.000000e+00 delay 1.512660e-07 phi -2.957649e+00 theta 1.303487e+00 phi 
  1.839435e-01 theta 1.838105e+00 }
path receiver index 31 transmitter index 0 {
  field theta -1.094461e-01 -1.091717e-01 field phi 0.000000e+00 0.000000e+00 delay 1.670836e-07 phi -2.976444e+00 theta 1.331419e+00 phi 
  1.651487e-01 theta 1.810174e+00 }
path receiver index 8 transmitter index 0 {
  field theta 2.166985e-04 2.094984e-04 field phi -7.630612e-20 -4.657019e-20 delay 2.314112e-07 phi -3.017238e+00 theta 1.386771e+00 phi 
  -2.887919e+00 theta 1.754822e+00 }
path receiver index 9 transmitter index 0 {
  field theta -2.781794e-04 5.556405e-06 field phi 7.923028e-20 -1.934306e-20 delay 2.476616e-07 phi -3.030935e+00 theta 1.400224e+00 phi 
  -2.887919e+00 theta 1.741369e+00 }
path receiver index 10 transmitter index 0 {
  field theta 1.037574e-04 -2.365082e-04 field phi 3.992977e-20 -1.315153e-19 delay 2.639737e-07 phi -3.041924e+00 theta 1.412031e+00 phi 
  -2.887919e+00 theta 1.729561e+00 }
path receiver index 11 transmitter index 0 {
  field theta 2.027858e-04 1.300633e-04 field phi -6.517767e-20 -2.396211e-20 delay 2.803347e-07 phi -3.050933e+00 theta 1.422472e+00 phi 
  -2.887919e+00 theta 1.719120e+00 }
path receiver index 12 transmitter index 0 {
  field theta -1.089331e-04 1.976766e-04 field phi 1.825473e-20 -6.202760e-20 delay 2.967353e-07 phi -3.058451e+00 theta 1.431766e+00 phi 
  -2.887919e+00 theta 1.709826e+00 }
path receiver index 13 transmitter index 0 {
  field theta -2.001294e-04 -7.079776e-05 field phi 6.004097e-20 7.424512e-21 delay 3.131530e-07 phi -3.064821e+00 theta 1.440463e+00 phi 
  -2.887919e+00 theta 1.701130e+00 }
path receiver index 14 transmitter index 0 {
  field theta -8.912429e-06 -2.001496e-04 field phi 1.467428e-20 5.491849e-20 delay 3.296098e-07 phi -3.070285e+00 theta 1.448043e+00 phi 
  -2.887919e+00 theta 1.693549e+00 }
path receiver index 15 transmitter index 0 {
  field theta 1.607073e-04 -1.007398e-04 field phi -3.825616e-20 3.755887e-20 delay 3.460898e-07 phi -3.075024e+00 theta 1.454904e+00 phi 
  -2.887919e+00 theta 1.686688e+00 }
path receiver index 16 transmitter index 0 {
  field theta -2.258722e-04 1.374955e-04 field phi 6.255478e-20 -6.166905e-20 delay 2.344235e-07 phi -2.896614e+00 theta 1.389273e+00 phi 
  -2.887919e+00 theta 1.752320e+00 }
path receiver index 17 transmitter index 0 {
  field theta 2.223828e-04 1.105334e-04 field phi 1.326604e-19 4.558384e-20 delay 2.503559e-07 phi -2.922924e+00 theta 1.402181e+00 phi 
  -2.887919e+00 theta 1.739412e+00 }
path receiver index 18 transmitter index 0 {
  field theta -1.658237e-04 -1.645619e-04 field phi 1.035584e-19 7.931167e-20 delay 2.664100e-07 phi -2.944197e+00 theta 1.413593e+00 phi 
  -2.887919e+00 theta 1.728000e+00 }
path receiver index 19 transmitter index 0 {
  field theta 1.850400e-04 1.194713e-04 field phi -1.098706e-19 -5.268536e-20 delay 2.825576e-07 phi -2.961739e+00 theta 1.423739e+00 phi 
  -2.887919e+00 theta 1.717854e+00 }
path receiver index 20 transmitter index 0 {
  field theta -2.080550e-04 -6.545830e-06 field phi -1.137964e-19 1.064279e-20 delay 2.987643e-07 phi -2.976444e+00 theta 1.433161e+00 phi 
  -2.887919e+00 theta 1.708432e+00 }
path receiver index 21 transmitter index 0 {
  field theta 1.382424e-04 -1.406251e-04 field phi -3.154674e-20 5.099591e-20 delay 3.150212e-07 phi -2.988943e+00 theta 1.441887e+00 phi 
  -2.887919e+00 theta 1.699706e+00 }
path receiver index 22 transmitter index 0 {
  field theta 8.004620e-05 1.692663e-04 field phi -5.434589e-20 -8.587989e-20 delay 3.313477e-07 phi -2.999696e+00 theta 1.449305e+00 phi 
  -2.887919e+00 theta 1.692288e+00 }
path receiver index 23 transmitter index 0 {
  field theta -1.693582e-04 5.536417e-05 field phi 4.572794e-20 -2.723486e-20 delay 3.477142e-07 phi -3.009041e+00 theta 1.456033e+00 phi 
  -2.887919e+00 theta 1.685559e+00 }
path receiver index 24 transmitter index 0 {
  field theta 2.258730e-04 3.013407e-05 field phi -1.405746e-19 2.237443e-21 delay 2.393057e-07 phi -2.782822e+00 theta 1.393125e+00 phi 
  -2.887919e+00 theta 1.748468e+00 }
path receiver index 25 transmitter index 0 {
  field theta 1.565320e-04 1.522473e-04 field phi 6.790234e-20 3.990838e-20 delay 2.547474e-07 phi -2.819842e+00 theta 1.405216e+00 phi 
  -2.887919e+00 theta 1.736376e+00 }
path receiver index 26 transmitter index 0 {
  field theta 2.030181e-04 4.821728e-05 field phi -1.225094e-19 -1.156449e-20 delay 2.703975e-07 phi -2.850136e+00 theta 1.416026e+00 phi 
  -2.887919e+00 theta 1.725567e+00 }
path receiver index 27 transmitter index 0 {
  field theta 8.485583e-05 -1.802319e-04 field phi -1.385604e-20 6.621080e-20 delay 2.861938e-07 phi -2.875341e+00 theta 1.426044e+00 phi 
  -2.887919e+00 theta 1.715549e+00 }
path receiver index 28 transmitter index 0 {
  field theta -1.901899e-04 -4.839844e-07 field phi 6.153128e-20 -1.433806e-20 delay 3.021041e-07 phi -2.896614e+00 theta 1.435367e+00 phi 
  -2.887919e+00 theta 1.706226e+00 }
path receiver index 29 transmitter index 0 {
  field theta 1.544197e-04 9.574488e-05 field phi -5.615416e-20 -1.894463e-20 delay 3.181172e-07 phi -2.914794e+00 theta 1.443789e+00 phi 
  -2.887919e+00 theta 1.697804e+00 }
path receiver index 30 transmitter index 0 {
  field theta -1.497623e-04 -8.806884e-05 field phi 5.325066e-20 1.667570e-20 delay 3.342322e-07 phi -2.930499e+00 theta 1.450967e+00 phi 
  -2.887919e+00 theta 1.690625e+00 }
path receiver index 31 transmitter index 0 {
  field theta 1.648901e-04 2.177639e-05 field phi -5.247784e-20 5.027667e-21 delay 3.504138e-07 phi -2.944197e+00 theta 1.457502e+00 phi 
  -2.887919e+00 theta 1.684091e+00 }
path receiver index 0 transmitter index 0 {
  field theta 4.775198e-03 -1.196709e-02 field phi 3.671917e-19 -1.123984e-18 delay 1.083998e-07 phi -3.141593e+00 theta 1.168226e+00 phi 
  -2.356194e+00 theta 1.973367e+00 }
path receiver index 1 transmitter index 0 {
  field theta 9.179419e-03 -5.656386e-03 field phi 8.072763e-19 -5.723126e-19 delay 1.238422e-07 phi -3.141593e+00 theta 1.222642e+00 phi 
  -2.356194e+00 theta 1.918951e+00 }
path receiver index 2 transmitter index 0 {
  field theta 1.785488e-03 -9.099126e-03 field phi 1.094453e-19 -8.439855e-19 delay 1.395436e-07 phi -3.141593e+00 theta 1.265491e+00 phi 
  -2.356194e+00 theta 1.876102e+00 }
path receiver index 8 transmitter index 0 {
  field theta 6.365787e-03 8.713332e-03 field phi 7.242729e-19 8.635202e-19 delay 1.102442e-07 phi -2.896614e+00 theta 1.176556e+00 phi 
  -2.356194e+00 theta 1.965037e+00 }
path receiver index 9 transmitter index 0 {
  field theta -8.270865e-03 -4.337752e-03 field phi -8.773184e-19 -3.868732e-19 delay 1.253250e-07 phi -2.944197e+00 theta 1.228718e+00 phi 
  -2.356194e+00 theta 1.912875e+00 }
path receiver index 10 transmitter index 0 {
  field theta -4.779531e-03 -6.685353e-03 field phi 6.412858e-19 9.944638e-19 delay 1.407981e-07 phi -2.976444e+00 theta 1.269865e+00 phi 
  -2.356194e+00 theta 1.871728e+00 }
path receiver index 16 transmitter index 0 {
  field theta -2.866334e-03 8.709101e-03 field phi -2.565794e-19 9.863612e-19 delay 1.156311e-07 phi -2.677945e+00 theta 1.196098e+00 phi 
  -2.356194e+00 theta 1.945494e+00 }
path receiver index 17 transmitter index 0 {
  field theta -8.025044e-03 -1.454045e-03 field phi 1.084106e-18 2.550127e-19 delay 1.298225e-07 phi -2.761086e+00 theta 1.241235e+00 phi 
  -2.356194e+00 theta 1.900357e+00 }
path receiver index 24 transmitter index 0 {
  field theta 6.290313e-03 -4.788106e-03 field phi 6.952115e-19 -5.986658e-19 delay 1.238572e-07 phi -2.498092e+00 theta 1.222308e+00 phi 
  -2.356194e+00 theta 1.919284e+00 }
path receiver index 25 transmitter index 0 {
  field theta 2.865068e-03 6.585698e-03 field phi -3.314930e-19 -8.887034e-19 delay 1.368706e-07 phi -2.601173e+00 theta 1.258993e+00 phi 
  -2.356194e+00 theta 1.882600e+00 }
path receiver index 16 transmitter index 0 {
  field theta -1.186101e-04 -1.853865e-04 field phi 1.075163e-19 8.615036e-20 delay 1.886110e-07 phi -2.245537e+00 theta 1.344493e+00 phi 
  -1.878849e+00 theta 1.797100e+00 }
path receiver index 24 transmitter index 0 {
  field theta 9.873895e-05 -2.085296e-04 field phi 4.203259e-20 -1.730680e-19 delay 2.017603e-07 phi -2.158799e+00 theta 1.359603e+00 phi 
  -1.878849e+00 theta 1.781990e+00 }
path receiver index 25 transmitter index 0 {
  field theta 1.601723e-04 8.573331e-05 field phi -1.561197e-19 -3.951195e-20 delay 2.114804e-07 phi -2.265535e+00 theta 1.370922e+00 phi 
  -1.878849e+00 theta 1.770670e+00 }
path receiver index 0 transmitter index 0 {
  field theta 1.536059e-03 2.503731e-04 field phi -1.073297e-18 -1.116500e-21 delay 8.929867e-08 phi -2.677945e+00 theta 1.075164e+00 phi 
  -1.325818e+00 theta 2.066429e+00 }
path receiver index 1 transmitter index 0 {
  field theta -1.380962e-03 -1.527716e-03 field phi 5.397650e-19 4.732046e-19 delay 1.030594e-07 phi -2.819842e+00 theta 1.148383e+00 phi 
  -1.325818e+00 theta 1.993209e+00 }
path receiver index 2 transmitter index 0 {
  field theta -1.721546e-03 1.099331e-03 field phi 4.266902e-19 -3.399352e-19 delay 1.177497e-07 phi -2.896614e+00 theta 1.206578e+00 phi 
  -1.325818e+00 theta 1.935015e+00 }
path receiver index 3 transmitter index 0 {
  field theta -6.671453e-04 -1.793836e-03 field phi 1.942307e-19 3.969601e-19 delay 1.329888e-07 phi -2.944197e+00 theta 1.252340e+00 phi 
  -1.325818e+00 theta 1.889252e+00 }
path receiver index 4 transmitter index 0 {
  field theta -8.925738e-04 -1.525380e-03 field phi 2.178081e-19 3.017214e-19 delay 1.485743e-07 phi -2.976444e+00 theta 1.288879e+00 phi 
  -1.325818e+00 theta 1.852713e+00 }
path receiver index 5 transmitter index 0 {
  field theta -1.462397e-03 7.163529e-04 field phi 6.325383e-19 -3.433862e-19 delay 1.643941e-07 phi -2.999696e+00 theta 1.318564e+00 phi 
  -1.325818e+00 theta 1.823028e+00 }
path receiver index 6 transmitter index 0 {
  field theta 1.419485e-03 4.957979e-04 field phi -2.750403e-19 -6.839254e-20 delay 1.803649e-07 phi -3.017238e+00 theta 1.343445e+00 phi 
  -1.325818e+00 theta 1.798147e+00 }
path receiver index 7 transmitter index 0 {
  field theta -1.292945e-03 -5.188965e-04 field phi 2.427497e-19 7.255166e-20 delay 1.964677e-07 phi -3.030935e+00 theta 1.364134e+00 phi 
  -1.325818e+00 theta 1.777458e+00 }
path receiver index 8 transmitter index 0 {
  field theta -1.188525e-03 -1.091161e-03 field phi -1.029841e-18 -1.071596e-18 delay 9.804840e-08 phi -2.356194e+00 theta 1.124215e+00 phi 
  -1.325818e+00 theta 2.017377e+00 }
path receiver index 9 transmitter index 0 {
  field theta -2.009256e-04 -2.976963e-04 field phi 8.304765e-19 5.145149e-19 delay 1.097635e-07 phi -2.553590e+00 theta 1.177751e+00 phi 
  -1.325818e+00 theta 1.963841e+00 }
path receiver index 10 transmitter index 0 {
  field theta -8.370694e-04 -4.233321e-04 field phi 6.187491e-19 1.873728e-19 delay 1.231349e-07 phi -2.677945e+00 theta 1.225018e+00 phi 
  -1.325818e+00 theta 1.916574e+00 }
path receiver index 11 transmitter index 0 {
  field theta -5.485608e-04 -1.001290e-03 field phi 3.011741e-19 4.076389e-19 delay 1.374657e-07 phi -2.761086e+00 theta 1.264667e+00 phi 
  -1.325818e+00 theta 1.876926e+00 }
path receiver index 12 transmitter index 0 {
  field theta 1.408870e-04 1.189364e-03 field phi -9.822128e-20 -4.057288e-19 delay 1.523949e-07 phi -2.819842e+00 theta 1.297569e+00 phi 
  -1.325818e+00 theta 1.844024e+00 }
path receiver index 13 transmitter index 0 {
  field theta -1.157430e-03 2.821712e-04 field phi 3.336039e-19 -1.219290e-19 delay 1.676925e-07 phi -2.863293e+00 theta 1.325649e+00 phi 
  -1.325818e+00 theta 1.815944e+00 }
path receiver index 14 transmitter index 0 {
  field theta -1.025250e-03 5.377803e-04 field phi 2.570757e-19 -1.718155e-19 delay 1.832902e-07 phi -2.896614e+00 theta 1.348785e+00 phi 
  -1.325818e+00 theta 1.792808e+00 }
path receiver index 15 transmitter index 0 {
  field theta 3.184650e-04 1.066337e-03 field phi -1.048039e-19 -2.529827e-19 delay 1.990887e-07 phi -2.922924e+00 theta 1.368405e+00 phi 
  -1.325818e+00 theta 1.773188e+00 }
path receiver index 16 transmitter index 0 {
  field theta 4.563245e-03 -1.490689e-04 field phi 1.989556e-18 -8.717122e-20 delay 1.098711e-07 phi -2.158799e+00 theta 1.175395e+00 phi 
  -1.325818e+00 theta 1.966197e+00 }
path receiver index 17 transmitter index 0 {
  field theta 4.880613e-04 1.094338e-03 field phi 3.683206e-19 1.035958e-18 delay 1.196390e-07 phi -2.356194e+00 theta 1.211971e+00 phi 
  -1.325818e+00 theta 1.929621e+00 }
path receiver index 18 transmitter index 0 {
  field theta -1.042258e-04 8.359357e-05 field phi -6.842046e-19 -3.219600e-19 delay 1.314434e-07 phi -2.498092e+00 theta 1.247904e+00 phi 
  -1.325818e+00 theta 1.893688e+00 }
path receiver index 19 transmitter index 0 {
  field theta -1.499046e-04 4.235678e-04 field phi 7.244424e-20 -6.786574e-19 delay 1.445650e-07 phi -2.601173e+00 theta 1.280335e+00 phi 
  -1.325818e+00 theta 1.861257e+00 }
path receiver index 20 transmitter index 0 {
  field theta -1.346999e-04 -6.616801e-04 field phi 1.722652e-19 4.321817e-19 delay 1.585315e-07 phi -2.677945e+00 theta 1.309259e+00 phi 
  -1.325818e+00 theta 1.832334e+00 }
path receiver index 21 transmitter index 0 {
  field theta -5.789691e-04 -5.289105e-04 field phi 3.233818e-19 2.184285e-19 delay 1.730813e-07 phi -2.736701e+00 theta 1.334632e+00 phi 
  -1.325818e+00 theta 1.806961e+00 }
path receiver index 22 transmitter index 0 {
  field theta 6.638619e-04 5.013584e-04 field phi -2.921743e-19 -1.659702e-19 delay 1.880949e-07 phi -2.782822e+00 theta 1.355647e+00 phi 
  -1.325818e+00 theta 1.785946e+00 }
path receiver index 23 transmitter index 0 {
  field theta -3.143996e-04 7.859104e-04 field phi 7.579232e-20 -2.851231e-19 delay 2.034179e-07 phi -2.819842e+00 theta 1.373783e+00 phi 
  -1.325818e+00 theta 1.767809e+00 }
path receiver index 24 transmitter index 0 {
  field theta 6.265742e-03 -4.519654e-03 field phi 2.060503e-18 -1.601447e-18 delay 1.233260e-07 phi -2.034444e+00 theta 1.220743e+00 phi 
  -1.325818e+00 theta 1.920850e+00 }
path receiver index 25 transmitter index 0 {
  field theta -2.621966e-03 1.206738e-04 field phi -6.850158e-19 1.849419e-20 delay 1.315326e-07 phi -2.214297e+00 theta 1.245884e+00 phi 
  -1.325818e+00 theta 1.895709e+00 }
path receiver index 26 transmitter index 0 {
  field theta 4.282622e-04 8.536147e-04 field phi 3.241625e-19 8.124307e-19 delay 1.418675e-07 phi -2.356194e+00 theta 1.272581e+00 phi 
  -1.325818e+00 theta 1.869012e+00 }
path receiver index 27 transmitter index 0 {
  field theta -2.202194e-04 4.434043e-05 field phi -5.759854e-19 -1.680867e-19 delay 1.537001e-07 phi -2.466852e+00 theta 1.298864e+00 phi 
  -1.325818e+00 theta 1.842729e+00 }
path receiver index 28 transmitter index 0 {
  field theta -2.084634e-04 -1.174974e-05 field phi 4.662204e-19 -2.192879e-19 delay 1.665982e-07 phi -2.553590e+00 theta 1.323449e+00 phi 
  -1.325818e+00 theta 1.818144e+00 }
path receiver index 29 transmitter index 0 {
  field theta 2.393789e-04 3.321946e-04 field phi -3.835866e-19 -3.577370e-19 delay 1.802843e-07 phi -2.622447e+00 theta 1.345386e+00 phi 
  -1.325818e+00 theta 1.796207e+00 }
path receiver index 30 transmitter index 0 {
  field theta -8.023675e-05 5.218130e-04 field phi -1.016744e-20 -3.635528e-19 delay 1.945803e-07 phi -2.677945e+00 theta 1.363986e+00 phi 
  -1.325818e+00 theta 1.777606e+00 }
path receiver index 31 transmitter index 0 {
  field theta 5.914768e-04 6.886093e-05 field phi -4.614617e-19 -5.008290e-21 delay 2.093041e-07 phi -2.723368e+00 theta 1.380377e+00 phi 
  -1.325818e+00 theta 1.761216e+00 }
path receiver index 0 transmitter index 0 {
  field theta -8.373761e-05 -1.015596e-03 field phi -9.075140e-20 1.253848e-18 delay 8.679219e-08 phi -1.570796e+00 theta 1.059484e+00 phi 
  -7.454195e-01 theta 2.082109e+00 }
path receiver index 1 transmitter index 0 {
  field theta -4.839287e-02 6.744722e-03 field phi -9.323174e-18 2.191698e-18 delay 9.277862e-08 phi -2.356194e+00 theta 1.097986e+00 phi 
  -7.454195e-01 theta 2.043607e+00 }
path receiver index 2 transmitter index 0 {
  field theta 1.236323e-02 -1.918304e-02 field phi 1.477879e-18 -2.287448e-18 delay 1.050448e-07 phi -2.677945e+00 theta 1.160040e+00 phi 
  -7.454195e-01 theta 1.981552e+00 }
path receiver index 3 transmitter index 0 {
  field theta 1.434675e-02 3.799043e-03 field phi -1.547073e-18 -3.784989e-19 delay 1.192598e-07 phi -2.819842e+00 theta 1.214139e+00 phi 
  -7.454195e-01 theta 1.927454e+00 }
path receiver index 4 transmitter index 0 {
  field theta -1.161438e-02 -4.005103e-04 field phi -1.140107e-18 -1.048903e-20 delay 1.342983e-07 phi -2.896614e+00 theta 1.257948e+00 phi 
  -7.454195e-01 theta 1.883645e+00 }
path receiver index 5 transmitter index 0 {
  field theta -8.850908e-03 -4.005940e-03 field phi 8.301369e-19 3.475544e-19 delay 1.497844e-07 phi -2.944197e+00 theta 1.293342e+00 phi 
  -7.454195e-01 theta 1.848251e+00 }
path receiver index 6 transmitter index 0 {
  field theta -6.603061e-03 5.196470e-03 field phi 5.733905e-19 -4.802510e-19 delay 1.655329e-07 phi -2.976444e+00 theta 1.322664e+00 phi 
  -7.454195e-01 theta 1.818928e+00 }
path receiver index 7 transmitter index 0 {
  field theta 7.180907e-03 1.887470e-03 field phi -1.133189e-18 -3.189459e-19 delay 1.814806e-07 phi -2.999696e+00 theta 1.346788e+00 phi 
  -7.454195e-01 theta 1.794805e+00 }
path receiver index 8 transmitter index 0 {
  field theta -5.145694e-04 4.425181e-04 field phi 7.254833e-19 -3.846616e-19 delay 1.016137e-07 phi -1.570796e+00 theta 1.140950e+00 phi 
  -7.454195e-01 theta 2.000642e+00 }
path receiver index 9 transmitter index 0 {
  field theta -2.373370e-03 6.326802e-03 field phi -6.493596e-19 1.903720e-18 delay 1.050828e-07 phi -2.034444e+00 theta 1.159211e+00 phi 
  -7.454195e-01 theta 1.982382e+00 }
path receiver index 10 transmitter index 0 {
  field theta -8.178134e-03 3.741617e-02 field phi -1.042996e-18 7.306807e-18 delay 1.140935e-07 phi -2.356194e+00 theta 1.196318e+00 phi 
  -7.454195e-01 theta 1.945275e+00 }
path receiver index 11 transmitter index 0 {
  field theta 1.541483e-02 -1.770637e-02 field phi 2.242783e-18 -2.518817e-18 delay 1.261446e-07 phi -2.553590e+00 theta 1.236168e+00 phi 
  -7.454195e-01 theta 1.905424e+00 }
path receiver index 12 transmitter index 0 {
  field theta -1.275572e-02 -6.032509e-03 field phi -1.613838e-18 -7.455822e-19 delay 1.397862e-07 phi -2.677945e+00 theta 1.272199e+00 phi 
  -7.454195e-01 theta 1.869394e+00 }
path receiver index 13 transmitter index 0 {
  field theta -1.064515e-02 -7.593102e-04 field phi -1.223746e-18 -6.613136e-20 delay 1.542929e-07 phi -2.761086e+00 theta 1.303861e+00 phi 
  -7.454195e-01 theta 1.837732e+00 }
path receiver index 14 transmitter index 0 {
  field theta 8.131072e-03 -3.402992e-03 field phi -1.126596e-18 4.490868e-19 delay 1.693744e-07 phi -2.819842e+00 theta 1.330199e+00 phi 
  -7.454195e-01 theta 1.811394e+00 }
path receiver index 15 transmitter index 0 {
  field theta 7.389277e-03 1.788697e-03 field phi -1.051233e-18 -2.742476e-19 delay 1.848175e-07 phi -2.863293e+00 theta 1.352533e+00 phi 
  -7.454195e-01 theta 1.789059e+00 }
path receiver index 16 transmitter index 0 {
  field theta -4.819967e-04 -1.942295e-04 field phi -6.236410e-19 -4.147354e-19 delay 1.169721e-07 phi -1.570796e+00 theta 1.200603e+00 phi 
  -7.454195e-01 theta 1.940989e+00 }
path receiver index 17 transmitter index 0 {
  field theta -2.501809e-03 1.404811e-03 field phi 3.816345e-19 -2.115423e-19 delay 1.193913e-07 phi -1.892547e+00 theta 1.211193e+00 phi 
  -7.454195e-01 theta 1.930400e+00 }
path receiver index 18 transmitter index 0 {
  field theta -1.507213e-03 8.918697e-03 field phi 8.900020e-20 -3.956069e-21 delay 1.262369e-07 phi -2.158799e+00 theta 1.234072e+00 phi 
  -7.454195e-01 theta 1.907521e+00 }
path receiver index 19 transmitter index 0 {
  field theta -2.107742e-02 2.317386e-02 field phi -3.733660e-18 4.693581e-18 delay 1.362176e-07 phi -2.356194e+00 theta 1.261967e+00 phi 
  -7.454195e-01 theta 1.879626e+00 }
path receiver index 20 transmitter index 0 {
  field theta 2.337031e-02 5.981479e-03 field phi -2.180256e-18 -4.948011e-19 delay 1.481867e-07 phi -2.498092e+00 theta 1.290525e+00 phi 
  -7.454195e-01 theta 1.851067e+00 }
path receiver index 21 transmitter index 0 {
  field theta 1.135334e-02 8.250196e-03 field phi 1.222695e-18 8.916956e-19 delay 1.614256e-07 phi -2.601173e+00 theta 1.317218e+00 phi 
  -7.454195e-01 theta 1.824375e+00 }
path receiver index 22 transmitter index 0 {
  field theta -7.631195e-03 6.920904e-03 field phi -9.522649e-19 8.834518e-19 delay 1.755490e-07 phi -2.677945e+00 theta 1.340002e+00 phi 
  -7.454195e-01 theta 1.801591e+00 }
path receiver index 23 transmitter index 0 {
  field theta 4.706452e-03 6.918751e-03 field phi 5.693246e-19 8.075458e-19 delay 1.902444e-07 phi -2.736701e+00 theta 1.359942e+00 phi 
  -7.454195e-01 theta 1.781650e+00 }
path receiver index 24 transmitter index 0 {
  field theta -4.027194e-04 1.322593e-04 field phi -6.058086e-19 6.352251e-20 delay 1.326496e-07 phi -1.570796e+00 theta 1.246288e+00 phi 
  -7.454195e-01 theta 1.895305e+00 }
path receiver index 25 transmitter index 0 {
  field theta 6.625375e-04 -1.552316e-03 field phi 3.393138e-19 -7.425598e-19 delay 1.345015e-07 phi -1.815775e+00 theta 1.253310e+00 phi 
  -7.454195e-01 theta 1.888282e+00 }
path receiver index 26 transmitter index 0 {
  field theta 3.651805e-03 -2.026116e-03 field phi -1.787202e-19 1.228728e-19 delay 1.399521e-07 phi -2.034444e+00 theta 1.268372e+00 phi 
  -7.454195e-01 theta 1.873221e+00 }
path receiver index 27 transmitter index 0 {
  field theta -9.473513e-03 2.700337e-03 field phi 2.201762e-19 3.877542e-20 delay 1.482677e-07 phi -2.214297e+00 theta 1.288633e+00 phi 
  -7.454195e-01 theta 1.852960e+00 }
path receiver index 28 transmitter index 0 {
  field theta 1.710506e-02 2.018545e-02 field phi 6.932187e-19 1.302932e-18 delay 1.586913e-07 phi -2.356194e+00 theta 1.310846e+00 phi 
  -7.454195e-01 theta 1.830746e+00 }
path receiver index 29 transmitter index 0 {
  field theta 1.453381e-02 -1.935012e-02 field phi 2.343998e-18 -2.995080e-18 delay 1.706322e-07 phi -2.466852e+00 theta 1.332395e+00 phi 
  -7.454195e-01 theta 1.809198e+00 }
path receiver index 30 transmitter index 0 {
  field theta 1.243232e-02 6.591799e-03 field phi -1.256049e-18 -6.551933e-19 delay 1.836800e-07 phi -2.553590e+00 theta 1.351519e+00 phi 
  -7.454195e-01 theta 1.790074e+00 }
path receiver index 31 transmitter index 0 {
  field theta -6.620358e-03 -7.708804e-03 field phi -8.948067e-19 -1.027671e-18 delay 1.974915e-07 phi -2.622447e+00 theta 1.368834e+00 phi 
  -7.454195e-01 theta 1.772758e+00 }
path receiver index 11 transmitter index 0 {
  field theta 1.606750e-04 -1.201161e-04 field phi -1.002702e-19 2.175241e-19 delay 1.561539e-07 phi 1.107149e+00 theta 1.302278e+00 phi 
  2.378359e-01 theta 1.839315e+00 }
path receiver index 12 transmitter index 0 {
  field theta 1.223117e-05 -2.232795e-04 field phi 1.112090e-19 -2.983548e-19 delay 1.522785e-07 phi 1.570796e+00 theta 1.297355e+00 phi 
  2.378359e-01 theta 1.844238e+00 }
path receiver index 13 transmitter index 0 {
  field theta -9.595052e-04 5.231478e-05 field phi 2.187637e-19 -9.072619e-21 delay 1.559620e-07 phi 2.034444e+00 theta 1.306787e+00 phi 
  2.378359e-01 theta 1.834806e+00 }
path receiver index 18 transmitter index 0 {
  field theta 1.406267e-04 -5.369439e-04 field phi -2.238150e-21 2.099264e-19 delay 1.562285e-07 phi 4.636476e-01 theta 1.300549e+00 phi 
  2.378359e-01 theta 1.841044e+00 }
path receiver index 19 transmitter index 0 {
  field theta -7.630888e-05 -5.054496e-04 field phi 1.258913e-19 2.600104e-19 delay 1.429769e-07 phi 7.853982e-01 theta 1.277014e+00 phi 
  2.378359e-01 theta 1.864579e+00 }
path receiver index 20 transmitter index 0 {
  field theta 1.343572e-04 3.028368e-04 field phi -3.050653e-20 -3.975636e-19 delay 1.362548e-07 phi 1.570796e+00 theta 1.265223e+00 phi 
  2.378359e-01 theta 1.876369e+00 }
path receiver index 21 transmitter index 0 {
  field theta -3.215218e-03 1.537698e-03 field phi -8.026766e-19 4.653786e-19 delay 1.427172e-07 phi 2.356194e+00 theta 1.283088e+00 phi 
  2.378359e-01 theta 1.858504e+00 }
path receiver index 22 transmitter index 0 {
  field theta -6.214369e-03 -9.456493e-03 field phi -1.108632e-18 -1.273105e-18 delay 1.558215e-07 phi 2.677945e+00 theta 1.310143e+00 phi 
  2.378359e-01 theta 1.831449e+00 }
path receiver index 26 transmitter index 0 {
  field theta 2.285906e-04 7.686311e-04 field phi -1.077171e-19 -1.951999e-19 delay 1.524308e-07 phi -0.000000e+00 theta 1.293815e+00 phi 
  2.378359e-01 theta 1.847778e+00 }
path receiver index 27 transmitter index 0 {
  field theta -4.876444e-04 -1.095445e-03 field phi 1.974803e-19 2.685883e-19 delay 1.363429e-07 phi -0.000000e+00 theta 1.263181e+00 phi 
  2.378359e-01 theta 1.878412e+00 }
path receiver index 29 transmitter index 0 {
  field theta 5.876316e-02 -1.568150e-02 field phi 2.474998e-18 -9.616260e-19 delay 1.360470e-07 phi -3.141593e+00 theta 1.270103e+00 phi 
  2.378359e-01 theta 1.871489e+00 }
path receiver index 30 transmitter index 0 {
  field theta -3.087368e-02 -2.901788e-02 field phi -1.472767e-18 -1.114350e-18 delay 1.519674e-07 phi -3.141593e+00 theta 1.304751e+00 phi 
  2.378359e-01 theta 1.836841e+00 }
path receiver index 17 transmitter index 0 {
  field theta -5.740047e-04 -8.590960e-03 field phi -1.136801e-19 -8.458985e-19 delay 1.129217e-07 phi 7.853982e-01 theta 1.189564e+00 phi 
  3.347368e-01 theta 1.952029e+00 }
path receiver index 18 transmitter index 0 {
  field theta -9.914042e-03 -6.324522e-03 field phi -1.309502e-18 -9.253303e-19 delay 1.064201e-07 phi 1.570796e+00 theta 1.168077e+00 phi 
  3.347368e-01 theta 1.973516e+00 }
path receiver index 19 transmitter index 0 {
  field theta 1.915495e-02 -6.705049e-03 field phi 2.177178e-18 -8.747067e-19 delay 1.126956e-07 phi 2.356194e+00 theta 1.194602e+00 phi 
  3.347368e-01 theta 1.946991e+00 }
path receiver index 25 transmitter index 0 {
  field theta -1.286194e-02 4.871544e-04 field phi -9.139794e-19 1.034892e-19 delay 1.065303e-07 phi -0.000000e+00 theta 1.165657e+00 phi 
  3.347368e-01 theta 1.975936e+00 }
path receiver index 27 transmitter index 0 {
  field theta -3.051070e-05 3.616713e-04 field phi -1.117020e-20 -8.791885e-20 delay 1.062541e-07 phi -3.141593e+00 theta 1.171761e+00 phi 
  3.347368e-01 theta 1.969831e+00 }
path receiver index 26 transmitter index 0 {
  field theta -1.372681e-04 -9.765539e-04 field phi 9.044172e-20 2.445896e-19 delay 1.540715e-07 phi 1.107149e+00 theta 1.296841e+00 phi 
  5.713375e-01 theta 1.844752e+00 }
path receiver index 28 transmitter index 0 {
  field theta -4.959689e-04 1.810606e-04 field phi -2.515982e-19 1.279529e-19 delay 1.538320e-07 phi 2.034444e+00 theta 1.302435e+00 phi 
  5.713375e-01 theta 1.839157e+00 }
path receiver index 24 transmitter index 0 {
  field theta 1.886191e-04 -1.120493e-04 field phi -1.644926e-19 1.275505e-19 delay 1.183097e-07 phi 2.651635e+00 theta 1.205219e+00 phi 
  1.695151e+00 theta 1.936374e+00 }
path receiver index 0 transmitter index 0 {
  field theta -1.163380e-02 -1.251334e-01 field phi 1.940457e-03 3.952988e-02 delay 8.306374e-08 phi -2.223643e+00 theta 1.034115e+00 phi 
  -9.179497e-01 theta 2.107477e+00 }
path receiver index 1 transmitter index 0 {
  field theta 1.307956e-01 3.114433e-03 field phi -3.628076e-02 -2.240192e-03 delay 9.276663e-08 phi -2.384758e+00 theta 1.097920e+00 phi 
  -7.568345e-01 theta 2.043673e+00 }
path receiver index 8 transmitter index 0 {
  field theta 5.112651e-02 -8.986939e-02 field phi -1.282559e-02 2.033898e-02 delay 9.517748e-08 phi -2.104505e+00 theta 1.109721e+00 phi 
  -1.037088e+00 theta 2.031872e+00 }
path receiver index 9 transmitter index 0 {
  field theta 6.471714e-02 8.473104e-02 field phi -1.412599e-02 -2.015714e-02 delay 1.037186e-07 phi -2.256526e+00 theta 1.153462e+00 phi 
  -8.850668e-01 theta 1.988131e+00 }
path receiver index 10 transmitter index 0 {
  field theta 5.004172e-02 -9.498550e-02 field phi -1.129057e-02 1.961450e-02 delay 1.140740e-07 phi -2.378413e+00 theta 1.196251e+00 phi 
  -7.631796e-01 theta 1.945342e+00 }
path receiver index 16 transmitter index 0 {
  field theta 2.670657e-02 -8.404612e-02 field phi -5.266465e-03 1.427365e-02 delay 1.085476e-07 phi -2.019520e+00 theta 1.170301e+00 phi 
  -1.122073e+00 theta 1.971292e+00 }
path receiver index 17 transmitter index 0 {
  field theta 8.995602e-02 -3.392434e-03 field phi -1.678392e-02 -8.337163e-05 delay 1.161094e-07 phi -2.158799e+00 theta 1.200545e+00 phi 
  -9.827937e-01 theta 1.941048e+00 }
path receiver index 18 transmitter index 0 {
  field theta -7.611480e-02 -4.940501e-02 field phi 1.352430e-02 9.563233e-03 delay 1.254461e-07 phi -2.276365e+00 theta 1.231864e+00 phi 
  -8.652281e-01 theta 1.909729e+00 }
path receiver index 19 transmitter index 0 {
  field theta 7.911668e-02 -4.355401e-02 field phi -1.370282e-02 6.892739e-03 delay 1.361931e-07 phi -2.374374e+00 theta 1.261909e+00 phi 
  -7.672183e-01 theta 1.879683e+00 }
path receiver index 24 transmitter index 0 {
  field theta 7.513911e-02 1.649062e-02 field phi -9.716417e-03 -2.603698e-03 delay 1.227303e-07 phi -1.956679e+00 theta 1.218970e+00 phi 
  -1.184914e+00 theta 1.922622e+00 }
path receiver index 25 transmitter index 0 {
  field theta 7.679268e-02 -1.346831e-02 field phi -1.158374e-02 1.515741e-03 delay 1.294665e-07 phi -2.083186e+00 theta 1.240503e+00 phi 
  -1.058407e+00 theta 1.901089e+00 }
path receiver index 26 transmitter index 0 {
  field theta -5.758053e-02 5.333900e-02 field phi 9.245221e-03 -7.881842e-03 delay 1.379018e-07 phi -2.193996e+00 theta 1.263729e+00 phi 
  -9.475970e-01 theta 1.877863e+00 }
path receiver index 27 transmitter index 0 {
  field theta -7.516447e-02 -2.228486e-02 field phi 1.116515e-02 3.790181e-03 delay 1.477193e-07 phi -2.289626e+00 theta 1.287556e+00 phi 
  -8.519663e-01 theta 1.854036e+00 }
path receiver index 28 transmitter index 0 {
  field theta -2.549665e-02 -7.341010e-02 field phi 3.206985e-03 1.046861e-02 delay 1.586632e-07 phi -2.371578e+00 theta 1.310799e+00 phi 
  -7.700148e-01 theta 1.830793e+00 }
path receiver index 12 transmitter index 0 {
  field theta -2.759645e-02 1.702217e-02 field phi -4.947245e-03 2.694657e-03 delay 1.828523e-07 phi 2.236766e+00 theta 1.343963e+00 phi 
  -9.048271e-01 theta 1.797630e+00 }
path receiver index 13 transmitter index 0 {
  field theta 3.213290e-02 9.199258e-03 field phi 5.098042e-03 1.727679e-03 delay 1.932620e-07 phi 2.306236e+00 theta 1.358619e+00 phi 
  -8.353566e-01 theta 1.782974e+00 }
path receiver index 14 transmitter index 0 {
  field theta 2.916615e-02 -1.794102e-02 field phi 4.395698e-03 -2.454737e-03 delay 2.045211e-07 phi 2.367959e+00 theta 1.372158e+00 phi 
  -7.736340e-01 theta 1.769434e+00 }
path receiver index 19 transmitter index 0 {
  field theta 7.515511e-03 -3.528186e-02 field phi 1.909160e-03 -7.024813e-03 delay 1.602171e-07 phi 2.218608e+00 theta 1.309415e+00 phi 
  -9.229849e-01 theta 1.832178e+00 }
path receiver index 20 transmitter index 0 {
  field theta -2.416329e-02 -2.866682e-02 field phi -4.228526e-03 -5.540113e-03 delay 1.703795e-07 phi 2.299114e+00 theta 1.327827e+00 phi 
  -8.424789e-01 theta 1.813765e+00 }
path receiver index 21 transmitter index 0 {
  field theta -2.466467e-02 -2.974083e-02 field phi -3.909206e-03 -5.136486e-03 delay 1.814906e-07 phi 2.369527e+00 theta 1.345768e+00 phi 
  -7.720656e-01 theta 1.795825e+00 }

end 
